// Looking up an entry of a constant table by its key or by its index. Every lookup of a text by an id goes through
// one of them, so that an unknown id always meets the same thing: no entry, for which the caller names its fallback.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/kernel/text.h"

namespace kernel {

// The first entry that passes the test, or null.
template <class Table, class Test>
constexpr auto findEntryIf(const Table& table, Test test) -> decltype(&*std::ranges::begin(table)) {
    const auto found = std::ranges::find_if(table, test);
    return found == std::ranges::end(table) ? nullptr : std::addressof(*found);
}

// The first entry whose projection equals the key, or null.
template <class Table, class Key, class Projection = std::identity>
constexpr auto findEntry(const Table& table, const Key& key, Projection projection = {})
    -> decltype(&*std::ranges::begin(table)) {
    const auto found = std::ranges::find(table, key, projection);
    return found == std::ranges::end(table) ? nullptr : &*found;
}

// The index of the first entry whose projection equals the key, or nothing.
template <class Table, class Key, class Projection = std::identity>
constexpr std::optional<std::size_t> indexOfEntry(const Table& table, const Key& key, Projection projection = {}) {
    const auto* found = findEntry(table, key, projection);
    if (!found) return std::nullopt;
    return static_cast<std::size_t>(found - std::addressof(*std::ranges::begin(table)));
}

// Names in files and on command lines are matched ignoring case.
template <class Table, class Projection = std::identity>
constexpr auto findEntryNamed(const Table& table, std::string_view name, Projection projection = {})
    -> decltype(&*std::ranges::begin(table)) {
    return findEntryIf(table, [&](const auto& entry) {
        return equalsIgnoreCase(name, std::string_view(std::invoke(projection, entry)));
    });
}

// The entry at the index, which may be an enumerator or negative, or null past either end.
template <class Table, class Index>
constexpr auto entryAt(const Table& table, Index index) -> decltype(&*std::ranges::begin(table)) {
    const auto position = static_cast<std::size_t>(index);
    return position < std::ranges::size(table) ? &std::ranges::begin(table)[position] : nullptr;
}

}  // namespace kernel
