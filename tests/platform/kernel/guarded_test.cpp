#include "platform/kernel/guarded.h"

#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/kernel/sync.h"

namespace kernel {
namespace {

using namespace std::chrono_literals;

TEST(Guarded, AViewHoldsTheLockForAsLongAsItLives) {
    Guarded<std::vector<int>> guarded(1, 7);
    {
        const auto view = guarded.lock();
        view->push_back(8);
        EXPECT_FALSE(guarded.tryLock());
    }
    const auto again = guarded.tryLock();
    ASSERT_TRUE(again);
    EXPECT_THAT(**again, testing::ElementsAre(7, 8));
}

// A view that nobody waits for keeps its lock; one that a thread waits for hands it over and takes it back after.
TEST(Guarded, LettingWaitersInHandsTheLockToTheThreadThatWaits) {
    Guarded<std::vector<int>> guarded;
    // Given up before the waiter is joined, whatever the loop found.
    std::optional<Guarded<std::vector<int>>::Locked> view(guarded.lock());
    EXPECT_FALSE(view->letWaitersIn());
    (*view)->push_back(1);
    Thread waiter([&](const std::stop_token&) { guarded.lock()->push_back(2); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((*view)->size() == 1 && std::chrono::steady_clock::now() < deadline) {
        view->letWaitersIn();
        std::this_thread::yield();
    }
    const std::vector<int> seen = **view;
    view.reset();
    EXPECT_THAT(seen, testing::ElementsAre(1, 2));
}

}  // namespace
}  // namespace kernel
