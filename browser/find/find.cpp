#include "browser/find/find.h"

#include <cctype>
#include <optional>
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

constexpr std::string_view NOT_FOUND = "The search string '%s' could not be found in this document.";

// Main thread only.
std::optional<std::string> searchText;

char folded(char character) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

// The characters that the search walks through, each with its place; the last is the step back to the top.
struct Stream {
    std::string characters;
    std::vector<TextPosition> places;

    void add(char character, TextPosition place) {
        characters.push_back(character);
        places.push_back(place);
    }

    std::size_t indexOf(const TextPosition& place) const {
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i] == place) return i;
        return 0;
    }
};

Stream streamOf(const render::Layout& layout) {
    Stream stream;
    for (std::size_t b = 0; b < layout.bandes.size(); ++b) {
        const std::vector<render::Comp>& comps = layout.bandes[b].comps;
        for (std::size_t c = 0; c < comps.size(); ++c) {
            const render::Comp& comp = comps[c];
            if (!comp.rc || comp.rc->kind != render::RCKind::Text) {
                stream.add(0, {b, c, 0});
                continue;
            }
            const std::string_view text = comp.text();
            for (std::size_t i = 0; i < text.size(); ++i) stream.add(folded(text[i]), {b, c, static_cast<int>(i)});
        }
    }
    stream.add(0, {layout.bandes.size(), 0, 0});
    return stream;
}

}  // namespace

bool FindInDocument(render::Layout& layout, std::string_view text) {
    if (text.empty()) return false;
    std::string wanted;
    for (const char character : text) wanted.push_back(folded(character));

    const Stream stream = streamOf(layout);
    const std::size_t size = stream.characters.size();
    std::size_t first = 0;
    if (layout.findMatch) {
        first = stream.indexOf(*layout.findMatch) + 1;
    } else if (layout.findCursor) {
        first = stream.indexOf(*layout.findCursor);
    }
    layout.findMatch.reset();

    for (std::size_t tried = 0; tried < size; ++tried) {
        const std::size_t start = (first + tried) % size;
        std::size_t length = 0;
        while (length < wanted.size() && wanted[length] != 0 &&
               stream.characters[(start + length) % size] == wanted[length])
            ++length;
        if (length == wanted.size()) {
            layout.findMatch = stream.places[start];
            layout.findCursor = stream.places[(start + length - 1) % size];
            return true;
        }
    }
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
    if (!match) return (void)WarningBox(kernel::format(NOT_FOUND, *searchText));
    render::ScrollToComp(*match);
    render::hwndViewer().invalidate();
}

}  // namespace browser
