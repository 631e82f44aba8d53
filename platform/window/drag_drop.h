// Dragging files into and out of windows, always as copies. A window with Style::AcceptsFiles is a target.
#pragma once

#include "platform/window/window.h"

namespace ui {

struct DragInfo {
    int itemCount = 0;
    std::vector<std::string> files{};  // host paths of the items that are local files
    Window source{};                   // when the drag comes from this program
};

// Answer true to allow the drop.
inline constexpr MessageType<DragInfo> DM_DRAGOVER{0x48};
inline constexpr MessageType<> DM_DRAGLEAVE{0x49};
inline constexpr MessageType<DragInfo> DM_DROP{0x4A};
// F1 while something is dragged over the window, where the source leaves us the keyboard.
inline constexpr MessageType<> DM_DROPHELP{0x4B};

// Drags a file until the button is released; true when a target took it. The target makes its own copy.
bool dragFile(Window source, std::string_view path, const gfx::Bitmap& image);

}  // namespace ui
