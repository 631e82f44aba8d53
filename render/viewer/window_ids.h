// The ids that the viewer shares with the main window around it: its own, those of the client's scroll bars, which it
// drives, and those of the two Configure commands that it carries out.
#pragma once

namespace render {

enum WindowId {
    ID_VIEWER = 101,
    ID_VERTICAL_SCROLL_BAR = 104,
    ID_HORIZONTAL_SCROLL_BAR = 105,
};

enum MenuId {
    IDM_CONFIGURE_COLORS = 128,
    IDM_CONFIGURE_FONTS = 141,
};

}  // namespace render
