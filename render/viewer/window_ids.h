// The ids that the viewer shares with the main window around it: its own, those of the client's scroll bars, which it
// drives, and those of the two Configure commands that it carries out.
#pragma once

namespace render {

inline constexpr int ID_VIEWER = 101;
inline constexpr int ID_VERTICAL_SCROLL_BAR = 104;
inline constexpr int ID_HORIZONTAL_SCROLL_BAR = 105;
inline constexpr int IDM_CONFIGURE_COLORS = 128;
inline constexpr int IDM_CONFIGURE_FONTS = 141;

}  // namespace render
