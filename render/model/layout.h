// A Doc laid out for one device: lines (Bandes) made of pieces of RCs (Comps). Lengths are in the device's units and
// y grows downward from the top of the document. The screen's Layout is part of its Doc and guarded by the Doc's
// lock; a print job keeps one of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "render/model/rc.h"

namespace render {

using gfx::Point;

struct Comp {
    const RC* rc = nullptr;
    int rcIndex = 0;
    int first = 0;
    int count = 0;
    int x = 0;
    int height = 0;
    int width = 0;
    int bottom = 0;  // for text, the baseline

    // Empty for anything but text.
    std::string_view text() const;
};

// A Bande joins a Layout only when it is complete, and it has at least one Comp.
struct Bande {
    std::vector<Comp> comps;
    int top = 0;
    int height = 0;
    int baseline = 0;
    int extent = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    Align align = Align::Left;

    int bottom() const { return top + height; }
};

// A character of a Layout, by indices.
struct TextPosition {
    std::size_t bande = 0;
    std::size_t comp = 0;
    int offset = 0;

    auto operator<=>(const TextPosition&) const = default;
};

struct Layout {
    std::deque<Bande> bandes;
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

    // The first Bande whose bottom is at or below y.
    std::deque<Bande>::const_iterator firstBandeReaching(int y) const;
    // The first Comp that reaches a point of the document, or null.
    const Comp* compAt(Point point) const;
};

// Forgets the lines, the extent and the search.
void FreeBandes(Layout& layout);

}  // namespace render
