#include "render/build/style_stack.h"

namespace render {

const Style* StyleStack::stored() {
    Entry& top = entries_.back();
    if (!top.stored) top.stored = share(top.style);
    return top.stored;
}

const Style* StyleStack::share(const Style& style) {
    for (const Style* recent : recent_) {
        if (recent && *recent == style) return recent;
    }
    const Style* made = &store_.emplace_back(style);
    // The Styles of one link's text are its own, and would only push the shared ones out.
    if (!style.link) recent_[nextRecent_++ % SHARED] = made;
    return made;
}

void StyleStack::PushStyle(const Style& style) {
    entries_.push_back({.style = style});
}

void StyleStack::pushItemStyle(const Style& style) {
    if (entries_.back().isItem) entries_.pop_back();
    entries_.push_back({.style = style, .isItem = true});
}

void StyleStack::PopStyle() {
    if (entries_.back().isItem) entries_.pop_back();
    if (entries_.size() > 1) entries_.pop_back();
}

void StyleStack::popList() {
    while (entries_.size() > 1 && (entries_.back().isItem || current().listItem != 0)) entries_.pop_back();
    if (entries_.size() > 1) entries_.pop_back();
}

void StyleStack::popPreformatted() {
    while (entries_.size() > 1 && !current().collapseBlanks) entries_.pop_back();
}

}  // namespace render
