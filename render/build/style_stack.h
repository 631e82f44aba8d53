// The Styles in force while a Doc is built, one for each open element.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

#include "render/model/style.h"

namespace render {

class StyleStack {
public:
    // A Style enters `store` when the first RC uses it.
    explicit StyleStack(std::deque<Style>& store) : store_(store), entries_(1) {}

    const Style& current() const { return entries_.back().style; }
    const Style* stored();

    // For an element that has an end tag.
    void PushStyle(const Style& style);
    // For LI, DT and DD, whose Style lasts until the element around them ends or the next item takes its place.
    void pushItemStyle(const Style& style);
    // Restores the Style that was in force before the matching PushStyle; the Doc's first Style stays.
    void PopStyle();
    // Closes a list: its items and whatever they left open, then the list itself.
    void popList();
    // Closes preformatted text and whatever was left open inside it.
    void popPreformatted();

private:
    struct Entry {
        Style style;
        const Style* stored = nullptr;
        bool isItem = false;
    };

    // Pages repeat a few Styles over and over, one for each item of a list or each link's text after it, so an
    // equal one of the last few stored is taken again.
    static constexpr std::size_t SHARED = 8;

    const Style* share(const Style& style);

    std::deque<Style>& store_;
    std::vector<Entry> entries_;
    std::array<const Style*, SHARED> recent_{};
    std::size_t nextRecent_ = 0;
};

}  // namespace render
