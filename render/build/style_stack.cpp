#include "render/build/style_stack.h"

namespace render {

const Style* StyleStack::stored() {
    Entry& top = entries_.back();
    if (!top.stored) top.stored = &store_.emplace_back(top.style);
    return top.stored;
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
