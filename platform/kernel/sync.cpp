#include "platform/kernel/sync.h"

#include <algorithm>

namespace kernel {

const std::shared_ptr<Waiter>& Waiter::current() {
    thread_local const auto waiter = std::make_shared<Waiter>();
    return waiter;
}

void Waiter::wake() {
    {
        std::scoped_lock lock(mutex_);
        ++wakes_;
    }
    woken_.notify_one();
}

// Wakes are counted, not consumed, so that a wait inside the service cannot swallow one meant for the wait around it.
bool Waiter::waitUntil(const std::function<bool()>& done, Milliseconds timeout, std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    auto deadline = timeout == FOREVER ? Clock::time_point::max() : Clock::now() + timeout;
    std::stop_callback onStop(stop, [this] { wake(); });
    std::unique_lock lock(mutex_);
    for (;;) {
        uint64_t seen = wakes_;
        lock.unlock();
        if (service_) service_();
        if (done()) return true;
        if (stop.stop_requested() || Clock::now() >= deadline) return false;
        lock.lock();
        woken_.wait_until(lock, deadline, [&] { return wakes_ != seen; });
    }
}

void Event::post() {
    std::scoped_lock lock(mutex_);
    if (posted_.exchange(true)) return;
    ++posts_;
    for (const auto& waiter : waiters_) waiter->wake();
}

bool Event::wait(Milliseconds timeout, std::stop_token stop) {
    const auto& waiter = Waiter::current();
    std::unique_lock lock(mutex_);
    if (posted_) return true;
    uint64_t before = posts_;
    waiters_.push_back(waiter);
    lock.unlock();

    auto wasPosted = [&] {
        std::scoped_lock again(mutex_);
        return posts_ != before;
    };
    bool posted = waiter->waitUntil(wasPosted, timeout, std::move(stop));

    lock.lock();
    waiters_.erase(std::ranges::find(waiters_, waiter));
    return posted;
}

bool sleep(Milliseconds duration, std::stop_token stop) {
    Waiter::current()->waitUntil([] { return false; }, duration, stop);
    return !stop.stop_requested();
}

Thread::Thread(std::function<void(std::stop_token)> body)
    : ended_(std::make_shared<Event>()), thread_([body = std::move(body), ended = ended_](std::stop_token stop) {
          body(std::move(stop));
          ended->post();
      }) {}

Thread& Thread::operator=(Thread other) noexcept {
    std::swap(ended_, other.ended_);
    std::swap(thread_, other.thread_);
    return *this;
}

Thread::~Thread() {
    requestStop();
    join();
}

void Thread::join() {
    if (!thread_.joinable()) return;
    if (isCurrent()) return thread_.detach();
    // What is served during the wait may join or replace this very object.
    auto ended = ended_;
    ended->wait();
    if (ended == ended_ && thread_.joinable()) thread_.join();
}

}  // namespace kernel
