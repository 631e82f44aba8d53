// State that more than one thread uses, kept with the mutex that guards it. The state is reached only through a Locked
// view, which holds the mutex for as long as it lives, so that which lock guards what is in the type. Any thread.
//
// The guard counts the threads that wait for its lock. A view that holds the lock for long stretches lets them in
// between (Locked::letWaitersIn); a type's own view may derive from Locked to do more whenever it holds the lock again.
#pragma once

#include <atomic>
#include <chrono>
#include <concepts>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kernel {

template <class State>
class Guarded {
public:
    class Locked {
    public:
        explicit Locked(Guarded& guarded) : lock_(guarded.acquire()), guarded_(&guarded) {}
        State* operator->() const { return &guarded_->state_; }
        State& operator*() const { return guarded_->state_; }

        // When other threads wait for the lock, lets go of it until one of them has had it, and says whether it did.
        // Whatever was found under the lock may have changed since.
        bool letWaitersIn() {
            // A waiter that the unlock wakes takes some microseconds to run, and would find the lock taken again by
            // then.
            constexpr std::chrono::milliseconds LONGEST_WAIT{2};
            const int waiters = guarded_->waiters_.load(std::memory_order_relaxed);
            if (waiters == 0) return false;
            lock_.unlock();
            const auto given = std::chrono::steady_clock::now();
            while (guarded_->waiters_.load(std::memory_order_relaxed) >= waiters &&
                   std::chrono::steady_clock::now() - given < LONGEST_WAIT) {
                std::this_thread::yield();
            }
            lock_ = guarded_->acquire();
            return true;
        }

    protected:
        // For a view that waits on a condition or lets the lock go for a while; it holds the lock again before it
        // returns.
        std::unique_lock<std::mutex>& heldLock() { return lock_; }

    private:
        friend Guarded;
        Locked(std::unique_lock<std::mutex> lock, Guarded& guarded) : lock_(std::move(lock)), guarded_(&guarded) {}

        std::unique_lock<std::mutex> lock_;
        Guarded* guarded_;
    };

    Guarded() = default;
    template <class... Arguments>
    requires(sizeof...(Arguments) > 0 &&
             std::constructible_from<State, Arguments...>) explicit Guarded(Arguments&&... arguments)
        : state_(std::forward<Arguments>(arguments)...) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    Locked lock() { return Locked(*this); }
    // Empty while another view is alive.
    std::optional<Locked> tryLock() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock) return std::nullopt;
        return Locked(std::move(lock), *this);
    }
    // A copy, taken under the lock.
    State copy() { return *lock(); }

private:
    // Counted among the waiters while the lock is not free.
    std::unique_lock<std::mutex> acquire() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock) return lock;
        waiters_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
        waiters_.fetch_sub(1, std::memory_order_relaxed);
        return lock;
    }

    std::mutex mutex_;
    std::atomic<int> waiters_ = 0;
    State state_{};
};

}  // namespace kernel
