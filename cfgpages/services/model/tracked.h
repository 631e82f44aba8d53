// A value of the model, and whether its file must be rewritten.
#pragma once

#include <utility>
#include <vector>

namespace cfgpages::services {

template <typename T>
struct Tracked {
    T value{};
    bool changed = false;

    void update(T newValue) {
        if (newValue == value) return;
        value = std::move(newValue);
        changed = true;
    }
};

template <typename Entry>
using TrackedList = Tracked<std::vector<Entry>>;

}  // namespace cfgpages::services
