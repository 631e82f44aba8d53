// State that more than one of the dialer's threads uses, kept with the mutex that guards it. The state is reached only
// through a Locked view, which holds the mutex for as long as it lives, so that which lock guards what is in the type.
#pragma once

#include <mutex>

namespace dialer {

template <class State>
class Guarded {
public:
    class Locked {
    public:
        explicit Locked(Guarded& guarded) : lock_(guarded.mutex_), state_(&guarded.state_) {}
        State* operator->() const { return state_; }
        State& operator*() const { return *state_; }

    private:
        std::unique_lock<std::mutex> lock_;
        State* state_;
    };

    // Nothing that waits for another thread, shows a box or sends to a window may run while the view lives.
    Locked lock() { return Locked(*this); }
    // A copy, taken under the lock.
    State copy() { return *lock(); }

private:
    std::mutex mutex_;
    State state_;
};

}  // namespace dialer
