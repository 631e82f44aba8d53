// Finding an entry of one of the emulator's constant tables by its id or its name. Every such table is read through
// these, so that an id or a name that the table lacks always finds nothing, and the caller says what that means.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <ranges>
#include <string_view>

#include "platform/kernel/text.h"

namespace tn5250 {

// The first entry that passes the test; nullptr without one.
template <std::ranges::input_range Table, class Test>
const std::ranges::range_value_t<Table>* findEntryIf(const Table& table, Test test) {
    const auto found = std::ranges::find_if(table, test);
    return found == std::ranges::end(table) ? nullptr : std::addressof(*found);
}

// The first entry whose projection is `key`; nullptr without one.
template <std::ranges::input_range Table, class Key, class Projection = std::identity>
const std::ranges::range_value_t<Table>* findEntry(const Table& table, const Key& key, Projection projection = {}) {
    return findEntryIf(table, [&](const auto& entry) { return std::invoke(projection, entry) == key; });
}

// Names in files and on the command line are matched ignoring case.
template <std::ranges::input_range Table, class Projection = std::identity>
const std::ranges::range_value_t<Table>* findEntryNamed(const Table& table, std::string_view name,
                                                        Projection projection = {}) {
    return findEntryIf(table, [&](const auto& entry) {
        return kernel::equalsIgnoreCase(name, std::string_view(std::invoke(projection, entry)));
    });
}

}  // namespace tn5250
