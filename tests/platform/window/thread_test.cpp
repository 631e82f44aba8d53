#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/sync.h"
#include "platform/window/dialog.h"
#include "platform/window/testing.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

constexpr MessageType<int> COUNT_DOWN{WM_USER};
constexpr MessageType<std::shared_ptr<int>> PARCEL{WM_USER + 1};

TEST(Threads, SendsCrossWithoutDeadlock) {
    Window near, far;
    const auto bounceTo = [](Window& other) {
        return [&other](Window, Message& message) -> Reply {
            if (message.id != COUNT_DOWN || message.get(COUNT_DOWN) == 0) return 0;
            return 1 + other.send(COUNT_DOWN, message.get(COUNT_DOWN) - 1);
        };
    };
    near = createObjectWindow("near", bounceTo(far));
    kernel::Event ready;
    kernel::Thread thread([&](std::stop_token) {
        far = createObjectWindow("far", bounceTo(near));
        ready.post();
        EXPECT_EQ(near.send(COUNT_DOWN, 31), 31);
        runMessageLoop();
    });
    ready.wait();
    EXPECT_EQ(far.send(COUNT_DOWN, 20), 20);
    far.post(WM_QUIT);
    thread.join();
    EXPECT_EQ(far.send(COUNT_DOWN, 5), 0) << "its thread has ended";
}

TEST(Threads, PostsToADestroyedWindowAreDroppedWithTheirPayload) {
    int received = 0;
    const Window window =
        createObjectWindow("", [&](Window, Message& message) { return received += message.id == PARCEL; });
    const auto parcel = std::make_shared<int>();
    EXPECT_TRUE(window.post(PARCEL, parcel));
    window.destroy();
    EXPECT_FALSE(window.post(PARCEL, parcel));
    pumpMessages();
    EXPECT_EQ(received, 0);
    EXPECT_EQ(parcel.use_count(), 1);
}

TEST(Threads, AWorkerUsesControlsAndABoxWhileTheToolkitThreadWaits) {
    testing::start();
    const Window window = createWindow({}, defaultProc);
    const ScrollBar bar(createControl(window, layout::scrollBar(1)));
    kernel::Event finished;
    const kernel::Thread worker([&](std::stop_token) {
        bar.setRange(1, 100'000, 1);
        for (int position = 1; position <= 70'000; position += 100) bar.setPosition(position);
        EXPECT_EQ(bar.position(), 69'901);
        EXPECT_EQ(messageBox(window, {"Sure?", "Box", Buttons::YesNo}), Answer::Yes);
        finished.post();
    });
    const kernel::Thread user([&](std::stop_token stop) {
        while (kernel::sleep(5ms, stop)) {
            for (Window top : topLevelWindows()) Button(top, static_cast<Id>(Answer::Yes)).click();
        }
    });
    EXPECT_TRUE(finished.wait(20s));
    window.destroy();
}

// The toolkit thread takes the second of two waiting messages just after another thread has asked for a box. The box's
// loop must still dispatch that message, which its user waits for before answering.
TEST(Threads, ABoxAskedForAsAMessageIsTakenLeavesTheMessageToTheBoxLoop) {
    testing::start();
    std::atomic<bool> boxWanted = false, boxAsked = false, secondSeen = false;
    const Window window = createWindow({}, [&](Window self, Message& message) -> Reply {
        if (message.id == COUNT_DOWN && message.get(COUNT_DOWN) == 1) {
            boxWanted = true;
            while (!boxAsked) std::this_thread::yield();
            // Not a wait of the kernel's, which would serve the box at once; the box's call is queued meanwhile.
            std::this_thread::sleep_for(50ms);
        }
        if (message.id == COUNT_DOWN && message.get(COUNT_DOWN) == 2) secondSeen = true;
        return defaultProc(self, message);
    });
    const kernel::Thread asker([&](std::stop_token) {
        while (!boxWanted) std::this_thread::yield();
        boxAsked = true;
        messageBox(window, {"Sure?", "Box"});
        window.post(WM_QUIT);
    });
    bool seenWhileBoxOpen = false;
    const kernel::Thread user([&](std::stop_token) {
        const auto box = [] {
            for (Window top : topLevelWindows()) {
                if (top.text() == "Box" && top.isVisible()) return top;
            }
            return Window();
        };
        ASSERT_TRUE(testing::waitUntil([&] { return static_cast<bool>(box()); }));
        seenWhileBoxOpen = testing::waitUntil([&] { return secondSeen.load(); }, 3s);
        testing::press(box(), Key::of(VK_ESC));
    });
    window.post(COUNT_DOWN, 1);
    window.post(COUNT_DOWN, 2);
    runMessageLoop();
    EXPECT_TRUE(seenWhileBoxOpen);
    window.destroy();
}

TEST(Threads, TimersRunInAModalLoopWhichAStopRequestEnds) {
    testing::start();
    std::stop_source source;
    const Window clock = createObjectWindow(
        "", [&](Window, Message& message) { return message.id == WM_TIMER && source.request_stop(); });
    clock.startTimer(1, 5ms);
    EXPECT_EQ(messageBox({}, {"Sure?", "Box", Buttons::YesNo}, source.get_token()), Answer::No);
    clock.destroy();
}

// A box that another thread asked for is open, and in its loop the toolkit thread stops and waits for that thread, as a
// hang-up does. The box's loop lies below the wait on the toolkit's stack and cannot end before it, so the stop request
// has to release the asking thread by itself; the box closes once the wait has returned.
TEST(Threads, AStopRequestReleasesTheThreadOfABoxWhoseLoopLiesBelowTheWait) {
    testing::start();
    const auto shownBox = [] {
        for (Window top : topLevelWindows()) {
            if (top.text() == "Box" && top.isVisible()) return top;
        }
        return Window();
    };
    kernel::Event answered;
    std::atomic<Answer> answer = Answer::Yes;
    kernel::Thread asker([&](std::stop_token stop) {
        answer = messageBox({}, {"Sure?", "Box", Buttons::YesNo}, stop);
        answered.post();
    });
    bool released = false;
    const Window window = createWindow({}, [&](Window self, Message& message) -> Reply {
        if (message.id != COUNT_DOWN) return defaultProc(self, message);
        asker.requestStop();
        released = answered.wait(5s);
        // Without the release this join would never return.
        if (released) asker.join();
        self.post(WM_QUIT);
        return 0;
    });
    const kernel::Thread user([&](std::stop_token stop) {
        while (!shownBox() && kernel::sleep(5ms, stop)) continue;
        window.post(COUNT_DOWN, 0);
    });
    runMessageLoop();
    EXPECT_TRUE(released);
    EXPECT_EQ(answer, Answer::No);
    EXPECT_TRUE(testing::waitUntil([&] { return !shownBox(); }));
    window.destroy();
}

TEST(Threads, QuitEndsTheDialogAndThenTheLoop) {
    testing::start();
    Reply result = 0;
    const Window window = createObjectWindow("", [&](Window self, Message& message) {
        if (message.id != COUNT_DOWN) return 0;
        self.post(WM_QUIT);
        result = runDialog({}, layout::dialog(1, "Waiting", {}));
        return 0;
    });
    window.post(COUNT_DOWN, 0);
    runMessageLoop();
    EXPECT_EQ(result, DID_CANCEL);
}

}  // namespace
}  // namespace ui
