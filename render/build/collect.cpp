#include "render/build/collect.h"

#include <algorithm>

namespace render {
namespace {

constexpr std::size_t OPTION_BUFFER_SIZE = 80;
// Text stops this far short of the end of its buffer.
constexpr std::size_t KEPT_FREE = 2;

// Takes the text of the RCs from `index` up to the first of kind `stop`, a FORM end, or the end.
std::string GatherText(RCArray& rcs, std::size_t& index, std::size_t bufferSize, RCKind stop) {
    const std::size_t limit = bufferSize - KEPT_FREE;
    std::string text;
    for (; index < rcs.size() && rcs[index].kind != stop && rcs[index].kind != RCKind::FormEnd; ++index) {
        RC& rc = rcs[index];
        const bool closesElement = rc.kind == RCKind::SelectEnd || rc.kind == RCKind::TextAreaEnd;
        const std::size_t lineFeeds = text.empty() && rc.lineBreaks > 0 ? rc.lineBreaks - 1 : rc.lineBreaks;
        if (!closesElement && text.size() + lineFeeds < bufferSize) text.append(lineFeeds, '\n');
        if (text.size() < limit) text += rc.text().substr(0, limit - text.size());
        ClearRC(rc);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

void CollectSelect(RCArray& rcs, std::size_t start) {
    rcs[start].kind = RCKind::Field;
    FormField& select = *rcs[start].field();

    std::size_t index = start + 1;
    GatherText(rcs, index, OPTION_BUFFER_SIZE, RCKind::Option);
    while (index < rcs.size() && rcs[index].kind == RCKind::Option) {
        OptionInfo& option = select.options.emplace_back(std::move(*rcs[index].get<OptionInfo*>()));
        ClearRC(rcs[index++]);
        option.text = GatherText(rcs, index, OPTION_BUFFER_SIZE, RCKind::Option);
        if (option.text.empty()) option.text = EMPTY_PLACEHOLDER;
        if (option.disabled) continue;
        ++select.entryCount;
        select.longestEntry = std::max(select.longestEntry, static_cast<int>(option.text.size()));
    }
}

void CollectTextArea(RCArray& rcs, std::size_t start) {
    rcs[start].kind = RCKind::Field;
    FormField& field = *rcs[start].field();

    std::size_t index = start + 1;
    field.initialValue = GatherText(rcs, index, MULTI_LINE_LIMIT, RCKind::FormEnd);
    field.value = field.initialValue;
}

}  // namespace render
