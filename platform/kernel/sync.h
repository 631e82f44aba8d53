// Events, sleeps and threads. All of their waits go through the calling thread's Waiter, so that a thread with windows
// keeps serving what is sent to it while it waits. For mutual exclusion use std::mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kernel {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds FOREVER = Milliseconds::max();

// The place where one thread sleeps.
class Waiter {
public:
    static const std::shared_ptr<Waiter>& current();

    // From any thread: makes the owner run its service and test its condition again. A wake is never lost.
    void wake();

    // From the owner: `service` runs at the start of each of its waits and after each wake. It may wait itself.
    void setService(std::function<void()> service) { service_ = std::move(service); }
    // From the owner: true once `done` is; false after the time-out or a stop request.
    bool waitUntil(const std::function<bool()>& done, Milliseconds timeout = FOREVER, std::stop_token stop = {});

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    uint64_t wakes_ = 0;
    std::function<void()> service_;
};

// A manual-reset event.
class Event {
public:
    explicit Event(bool posted = false) : posted_(posted) {}

    void post();
    // Tells whether it was posted.
    bool reset() { return posted_.exchange(false); }
    bool isPosted() const { return posted_; }
    // True when it is posted, or was at any time during the wait.
    bool wait(Milliseconds timeout = FOREVER, std::stop_token stop = {});

private:
    std::atomic<bool> posted_;
    std::mutex mutex_;
    uint64_t posts_ = 0;
    std::vector<std::shared_ptr<Waiter>> waiters_;
};

// False when a stop request cut it short.
bool sleep(Milliseconds duration, std::stop_token stop = {});

// A thread that is asked to stop and joined when it is destroyed or assigned to.
class Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void(std::stop_token)> body);
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread other) noexcept;
    ~Thread();

    bool isRunning() const { return ended_ && !ended_->isPosted(); }
    bool isCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }
    void requestStop() { thread_.request_stop(); }
    // Called on the thread itself, it lets the thread go instead.
    void join();

private:
    std::shared_ptr<Event> ended_;
    std::jthread thread_;
};

}  // namespace kernel
