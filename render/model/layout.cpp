#include "render/model/layout.h"

#include <algorithm>

namespace render {

std::string_view Comp::text() const {
    // A picture may have given way to its alternative text since it was placed; such a Comp has no characters.
    return count > 0 ? rc->text().substr(first, count) : std::string_view();
}

std::deque<Bande>::const_iterator Layout::firstBandeReaching(int y) const {
    return std::ranges::lower_bound(bandes, y, {}, &Bande::bottom);
}

const Comp* Layout::compAt(Point point) const {
    const auto bande = firstBandeReaching(point.y);
    if (bande == bandes.end()) return nullptr;
    const auto comp = std::ranges::find_if(bande->comps, [&](const Comp& c) { return c.x + c.width >= point.x; });
    return comp != bande->comps.end() && comp->x <= point.x ? &*comp : nullptr;
}

void FreeBandes(Layout& layout) {
    layout.bandes = {};
    layout.height = 0;
    layout.widestLine = 0;
    layout.isWhole = false;
    layout.findCursor.reset();
    layout.findMatch.reset();
}

}  // namespace render
