// The sixteen colour indices of the settings (text, links, visited links, background), which ColorTable maps to
// colours of the window system. Named here are those that the settings start with.
#pragma once

namespace render {

inline constexpr int COLOUR_INDEX_COUNT = 16;

enum ColorIndex { COLOR_WHITE = 0, COLOR_BLACK = 1, COLOR_BLUE = 2, COLOR_DARKPINK = 11, COLOR_PALEGRAY = 15 };

}  // namespace render
