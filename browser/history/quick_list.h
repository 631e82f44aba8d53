// The user's favourite documents, in the order in which they were added. Main thread.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "browser/history/place.h"

namespace browser {

class QuickList {
public:
    static constexpr std::size_t MAX_MENU_ENTRIES = 10;

    const std::vector<Place>& entries() const { return entries_; }

    std::span<const Place> menuEntries() const {
        return std::span(entries_).first(std::min(entries_.size(), MAX_MENU_ENTRIES));
    }

    // A position past the end gives the last entry; null when there is none.
    const Place* nearestEntry(std::size_t index) const {
        return entries_.empty() ? nullptr : &entries_[std::min(index, entries_.size() - 1)];
    }

    bool contains(const www::HTAnchor* anchor) const {
        return std::ranges::find(entries_, anchor, &Place::anchor) != entries_.end();
    }

    // False when the document is in the list already.
    bool add(const Place& place) {
        if (contains(place.anchor)) return false;
        entries_.push_back(place);
        return true;
    }

    void remove(std::size_t index) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void rename(std::size_t index, const std::string& title) {
        entries_.at(index).title = title.empty() ? "(untitled)" : title;
    }

private:
    std::vector<Place> entries_;
};

}  // namespace browser
