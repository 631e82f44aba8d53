// A Doc laid out for one device: lines (Bandes) made of pieces of RCs (Comps). Lengths are in the device's units and
// y grows downward from the top of the document. The screen's Layout is part of its Doc and guarded by the Doc's
// lock; a print job keeps one of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "render/model/rc.h"

namespace render {

using gfx::Point;

// A piece of an RC on a line. It names the RC by its index, which its Layout turns into the RC.
struct Comp {
    int rcIndex = 0;
    std::uint16_t first = 0;  // the characters, of the at most LONGEST_RC_TEXT of the RC
    std::uint16_t count = 0;
    int x = 0;
    int height = 0;
    int width = 0;
    int bottom = 0;  // for text, the baseline
};

// A laid-out line. A Bande joins a Layout only when it is complete, and it has at least one Comp.
struct Bande {
    std::span<Comp> comps;  // kept by the Layout's CompStore
    int top = 0;
    int height = 0;

    int bottom() const { return top + height; }
};

// Keeps the Comps of a Layout's lines, each line's side by side, in blocks that never move; a line of a page of
// short lines costs its Comps and little more.
class CompStore {
public:
    CompStore() = default;
    CompStore(CompStore&&) = default;
    CompStore& operator=(CompStore&&) = default;

    // A lasting copy of a line's Comps.
    std::span<Comp> add(std::span<const Comp> line);
    void clear();

private:
    std::vector<std::unique_ptr<Comp[]>> blocks_;
    std::span<Comp> free_;  // the rest of the last block
};

// A character of a Layout, by indices.
struct TextPosition {
    std::size_t bande = 0;
    std::size_t comp = 0;
    int offset = 0;

    auto operator<=>(const TextPosition&) const = default;
};

struct Layout {
    const RCArray* rcs = nullptr;  // of the Doc laid out, which outlives the Layout
    std::deque<Bande> bandes;
    CompStore comps;
    int height = 0;
    int widestLine = 0;
    Size view;
    int lineWidth = 0;  // the view's width when the lines were laid out, which a kept layout goes on comparing with
    Point scroll;
    int fontGeneration = 0;
    bool isWhole = false;  // the pass ran to the end of the RCs

    // Where the last search stopped, and the start of the match that painting inverts.
    std::optional<TextPosition> findCursor;
    std::optional<TextPosition> findMatch;

    const RC& rcOf(const Comp& comp) const { return (*rcs)[static_cast<std::size_t>(comp.rcIndex)]; }
    // Empty for anything but text.
    std::string_view textOf(const Comp& comp) const;

    // The first Bande whose bottom is at or below y.
    std::deque<Bande>::const_iterator firstBandeReaching(int y) const;
    // The first Comp that reaches a point of the document, or null.
    const Comp* compAt(Point point) const;
};

// Forgets the lines, the extent and the search.
void FreeBandes(Layout& layout);

}  // namespace render
