#include "render/model/layout.h"

#include <algorithm>

namespace render {

// A page holds a Comp for every RC and a Bande for every line.
static_assert(sizeof(Comp) <= 24);
static_assert(sizeof(Bande) <= 3 * sizeof(void*));

std::string_view Layout::textOf(const Comp& comp) const {
    // A picture may have given way to its alternative text since it was placed; such a Comp has no characters.
    return comp.count > 0 ? rcOf(comp).text().substr(comp.first, comp.count) : std::string_view();
}

std::span<Comp> CompStore::add(std::span<const Comp> line) {
    constexpr std::size_t BLOCK_COMPS = 1024;
    if (free_.size() < line.size()) {
        const std::size_t size = std::max(BLOCK_COMPS, line.size());
        free_ = {blocks_.emplace_back(std::make_unique_for_overwrite<Comp[]>(size)).get(), size};
    }
    const std::span<Comp> kept = free_.first(line.size());
    std::ranges::copy(line, kept.begin());
    free_ = free_.subspan(line.size());
    return kept;
}

void CompStore::clear() {
    blocks_.clear();
    free_ = {};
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
    layout.comps.clear();
    layout.height = 0;
    layout.widestLine = 0;
    layout.isWhole = false;
    layout.findCursor.reset();
    layout.findMatch.reset();
}

}  // namespace render
