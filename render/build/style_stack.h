// The Styles in force while a Doc is built, one for each open element.
#pragma once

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

    std::deque<Style>& store_;
    std::vector<Entry> entries_;
};

}  // namespace render
