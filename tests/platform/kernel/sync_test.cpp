#include "platform/kernel/sync.h"

#include <gmock/gmock.h>

namespace kernel {
namespace {

using namespace std::chrono_literals;

TEST(Event, StaysPostedUntilItIsReset) {
    Event event;
    EXPECT_FALSE(event.wait(5ms));
    Thread poster([&](const std::stop_token&) { event.post(); });
    EXPECT_TRUE(event.wait());
    EXPECT_TRUE(event.wait(0ms));
    EXPECT_TRUE(event.reset());
    EXPECT_FALSE(event.wait(0ms));
}

TEST(Thread, DestructionCutsItsSleepShort) {
    bool slept = true;
    {
        Thread sleeper([&](const std::stop_token& stop) { slept = sleep(FOREVER, stop); });
    }
    EXPECT_FALSE(slept);
}

TEST(Waiter, AJoinServesTheThreadItWaitsFor) {
    auto waiter = Waiter::current();
    std::atomic<bool> asked = false;
    Event answered;
    waiter->setService([&] {
        if (asked) answered.post();
    });
    Thread asker([&](const std::stop_token&) {
        asked = true;
        waiter->wake();
        EXPECT_TRUE(answered.wait(10s));
    });
    asker.join();
    waiter->setService(nullptr);
}

}  // namespace
}  // namespace kernel
