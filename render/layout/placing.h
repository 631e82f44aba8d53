// How tall one RC is, and how much of it fits on the open line. The caller holds the Doc's lock.
#pragma once

#include <vector>
#include "render/device/dev_info.h"

#include "render/model/layout.h"

namespace render {

inline constexpr int PAGE_MARGIN_TWIPS = 360;

// The line being filled, with its Comps so far. Their `bottom` is still their descent.
struct OpenLine {
    std::vector<Comp> comps;
    int x = 0;  // from the left margin
    int layoutWidth = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    Align align = Align::Left;
    bool continuesWord = false;  // text that goes on a word which began the line takes its first word, fit or not

    int available() const { return layoutWidth - leftMargin - x - rightMargin; }
};

struct Measure {
    int height = 0;
    int descent = 0;
};

enum class Fit { Whole, Part, BreakBefore, Skip };

struct Placement {
    Fit fit = Fit::Skip;
    int width = 0;
    int count = 0;  // characters
};

Measure MeasureRC(const RC& rc, DevInfo& device);
// Text is placed from `offset` on. A rule sets the line's margins; nothing else changes the line.
Placement PlaceRC(OpenLine& line, const RC& rc, int offset, DevInfo& device);

int textWidth(std::string_view text, const gfx::FontMetrics& font);

}  // namespace render
