#include "render/model/rc.h"

#include <algorithm>
#include <array>

#include "access/core/anchor.h"

namespace render {

// A page holds one RC for every 32 characters and one LinkRef for every link, often one a line.
static_assert(sizeof(RC) <= 3 * sizeof(void*));
static_assert(sizeof(LinkRef) <= 4 * sizeof(void*));

InlineImage* ImageOfRC(const RC& rc) {
    if (const FormField* field = rc.field()) return field->kind == FieldKind::Image ? field->image : nullptr;
    return rc.get<InlineImage*>();
}

bool RCHasImage(const RC& rc) {
    return rc.kind == RCKind::Image || (rc.kind == RCKind::Field && rc.field()->kind == FieldKind::Image);
}

bool RCSkippedByLayout(const RC& rc) {
    if (rc.loadState == LoadState::NotExist || rc.loadState == LoadState::Init) return true;
    switch (rc.kind) {
        case RCKind::Empty:
        case RCKind::AnimateStart:
        case RCKind::AnimateEnd:
        case RCKind::SelectStart:
        case RCKind::Option:
        case RCKind::TextAreaStart:
        case RCKind::TextAreaEnd: return true;
        default: return false;
    }
}

void ClearRC(RC& rc) {
    RC cleared;
    cleared.loadState = rc.loadState;
    cleared.style = rc.style;
    rc = cleared;
}

void RCToAltText(RC& rc) {
    const InlineImage* image = ImageOfRC(rc);
    if (!image || image->altText.empty()) return ClearRC(rc);
    const TextBuf text = TextBuf(image->altText).substr(0, LONGEST_RC_TEXT);
    rc.kind = RCKind::Text;
    rc.keepsBlank = text.back() != ' ';
    rc.setPayload(text);
}

std::string_view LinkRefTag(const LinkRef* link) {
    if (!link || !link->anchor) return {};
    return link->anchor->tag;
}

std::string_view LoadStateName(const RC& rc) {
    constexpr std::array<std::string_view, 7> NAMES{"NotExist", "Init",  "Size",   "PaintMe",
                                                    "Loaded",   "Error", "Delayed"};
    const auto index = static_cast<std::size_t>(rc.loadState);
    return index < NAMES.size() ? NAMES[index] : "Undefined!";
}

void RCTextStats(const RC& rc, TextStats& stats) {
    if (rc.kind != RCKind::Text) return;
    const std::size_t length = rc.text().size();
    stats.smallest = stats.count == 0 ? length : std::min(stats.smallest, length);
    stats.largest = std::max(stats.largest, length);
    stats.total += length;
    ++stats.count;
}

}  // namespace render
