#include "browser/find/find.h"

#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browser/dialogs/prompts.h"
#include "browser/frame/notices.h"
#include "platform/kernel/format.h"
#include "platform/window/system.h"
#include "render/viewer/viewer.h"

namespace browser {
namespace {

using render::TextPosition;

// Main thread only.
std::optional<std::string> searchText;

char folded(char character) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

std::size_t characterCount(const render::Layout& layout, const render::Comp& comp) {
    return layout.rcOf(comp).kind == render::RCKind::Text ? layout.textOf(comp).size() : 1;
}

// The step from the end of the document back to its top.
TextPosition endOf(const render::Layout& layout) {
    return {layout.bandes.size(), 0, 0};
}

bool isValid(const render::Layout& layout, const TextPosition& place) {
    if (place == endOf(layout)) return true;
    if (place.bande >= layout.bandes.size() || place.comp >= layout.bandes[place.bande].comps.size()) return false;
    return place.offset >= 0 && static_cast<std::size_t>(place.offset) <
                                    characterCount(layout, layout.bandes[place.bande].comps[place.comp]);
}

// The place after `from`, or the first place of the document without one.
TextPosition following(const render::Layout& layout, const std::optional<TextPosition>& from) {
    TextPosition place;
    if (from && *from != endOf(layout)) {
        const render::Comp& comp = layout.bandes[from->bande].comps[from->comp];
        if (static_cast<std::size_t>(from->offset) + 1 < characterCount(layout, comp))
            return {from->bande, from->comp, from->offset + 1};
        place = {from->bande, from->comp + 1, 0};
    }
    while (place.bande < layout.bandes.size()) {
        const std::span<render::Comp> comps = layout.bandes[place.bande].comps;
        if (place.comp >= comps.size()) {
            place = {place.bande + 1, 0, 0};
        } else if (characterCount(layout, comps[place.comp]) == 0) {
            ++place.comp;
        } else {
            return place;
        }
    }
    return endOf(layout);
}

char characterAt(const render::Layout& layout, const TextPosition& place) {
    if (place == endOf(layout)) return 0;
    return FindCharAt(layout, &layout.bandes[place.bande].comps[place.comp], place.offset);
}

}  // namespace

char FindCharAt(const render::Layout& layout, const render::Comp* comp, int offset) {
    if (!comp || layout.rcOf(*comp).kind != render::RCKind::Text) return 0;
    return folded(layout.textOf(*comp)[static_cast<std::size_t>(offset)]);
}

char FindNextChar(render::Layout& layout) {
    layout.findCursor = following(layout, layout.findCursor);
    return characterAt(layout, *layout.findCursor);
}

char FindCurrentChar(render::Layout& layout) {
    if (!layout.findCursor || !isValid(layout, *layout.findCursor)) return FindNextChar(layout);
    return characterAt(layout, *layout.findCursor);
}

void SaveFindMatch(render::Layout& layout) {
    layout.findMatch = layout.findCursor;
}

void ClearFindMatch(render::Layout& layout) {
    layout.findMatch.reset();
}

void RestoreFindCursor(render::Layout& layout) {
    layout.findCursor = layout.findMatch;
}

bool FindInDocument(render::Layout& layout, std::string_view text) {
    if (text.empty()) return false;
    std::string wanted;
    for (const char character : text) wanted.push_back(folded(character));

    // After a match the search goes on from the character after its start.
    if (layout.findMatch && isValid(layout, *layout.findMatch)) {
        RestoreFindCursor(layout);
        FindNextChar(layout);
    }
    char found = FindCurrentChar(layout);
    const TextPosition stop = *layout.findCursor;
    ClearFindMatch(layout);
    std::size_t matched = 0;
    // Each start is tried once: the walk ends where it began, unless a match that started before is still growing.
    do {
        if (wanted[matched] != 0 && wanted[matched] == found) {
            if (matched == 0) SaveFindMatch(layout);
            if (++matched == wanted.size()) return true;
        } else if (layout.findMatch) {
            RestoreFindCursor(layout);
            ClearFindMatch(layout);
            matched = 0;
        }
        found = FindNextChar(layout);
    } while (matched > 0 || *layout.findCursor != stop);
    ClearFindMatch(layout);
    return false;
}

bool hasSearchText() {
    return searchText.has_value();
}

void FindCommand(bool again) {
    const render::DocPtr doc = render::shownDoc();
    if (!doc) return ui::beep(ui::WA_NOTE);
    if (!again || !searchText) {
        const std::string offered = searchText.value_or("");
        searchText.reset();
        searchText = FindDialog(offered);
        if (!searchText) return;
    }
    std::optional<render::Comp> match;
    {
        const auto content = doc->lock();
        render::Layout& layout = content->layout;
        if (FindInDocument(layout, *searchText))
            match = layout.bandes[layout.findMatch->bande].comps[layout.findMatch->comp];
    }
    if (!match) return (void)WarningBox(formatMessage(MSG_NOT_FOUND, *searchText));
    render::ScrollToComp(*match);
    render::hwndViewer().invalidate();
}

}  // namespace browser
