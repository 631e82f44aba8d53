// The queue of one thread: posted messages, and the calls that other threads want run there. No Qt in here, so object
// windows work without a display.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/kernel/sync.h"
#include "platform/window/window.h"

namespace ui::impl {

// Queued calls with the same key set the same thing, so only the last one needs to run.
struct Coalescing {
    Window window{};
    const void* property = nullptr;
    bool operator==(const Coalescing&) const = default;
};

class Queue {
public:
    static const std::shared_ptr<Queue>& current();

    bool isCurrent() const { return thread_ == std::this_thread::get_id(); }

    // From any thread. All of them do nothing once the queue is closed.
    bool post(Window window, Message message);
    bool holds(Window window, MessageId id);
    void callLater(std::function<void()> work, Coalescing key = {});
    void callAndWait(const std::function<void()>& work);
    // From another thread, a stop request ends the wait at once, and false says so; the call still runs, or runs on,
    // and so must own what it captures.
    bool callAndWait(std::function<void()> work, std::stop_token stop);

    // From the owner. The doorbell is how a loop that does not sleep in the Waiter learns of work; it is rung once, and
    // again only after dispatchWaiting has begun.
    void setDoorbell(std::function<void()> ring);
    void serveCalls();
    void dispatchWaiting();
    void waitForMessage();
    void close();

    // Set by WM_QUIT, cleared when the thread's message loop has ended.
    bool quitting = false;

private:
    struct Posted {
        Window window;
        Message message;
    };
    struct Call {
        std::function<void()> work;
        Coalescing key;
    };

    Queue() = default;
    void signal(std::unique_lock<std::mutex>& lock);
    void ringIfBusy();
    template <class Entry>
    std::optional<Entry> takeFirst(std::deque<Entry>& entries);
    std::optional<Posted> takeMessage();

    const std::thread::id thread_ = std::this_thread::get_id();
    const std::shared_ptr<kernel::Waiter> waiter_ = kernel::Waiter::current();
    std::mutex mutex_;
    std::deque<Posted> posted_;
    std::deque<Call> calls_;
    std::function<void()> doorbell_;
    bool rung_ = false;
    bool closed_ = false;
};

}  // namespace ui::impl
