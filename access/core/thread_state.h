// What the protocol clients keep from one load to the next on the same worker thread, such as open connections.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace www {

class HTThreadState {
public:
    // Each client has a region of a type of its own, which starts out empty.
    template <class Region>
    Region& region() {
        auto& slot = regions_[typeid(Region)];
        if (!slot) slot = std::make_shared<Region>();
        return *static_cast<Region*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> regions_;
};

// The calling thread's block, which ends with the thread.
inline HTThreadState& threadState() {
    thread_local HTThreadState state;
    return state;
}

// Nothing in the suite calls HTThreadState_new or HTThreadState_free: a block is made on its first use and ends with
// its thread.
inline void HTThreadState_free() {
    threadState() = {};
}

inline HTThreadState& HTThreadState_new() {
    HTThreadState_free();
    return threadState();
}

}  // namespace www
