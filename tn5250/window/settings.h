// What the emulator keeps in the user profile: the frame's place, the cell size and the mouse bindings.
#pragma once

#include <array>
#include <optional>

#include "platform/window/frame.h"

namespace tn5250 {

// 0 sends nothing, 1 to 12 are the function keys, and the last is Return.
inline constexpr int ENTER_BINDING = 13;

struct MouseSettings {
    // After a reserved value come the single and the double click of the left, right and middle button.
    int bindingOf(int button, bool doubleClick) const { return bindings[2 * button - (doubleClick ? 0 : 1)]; }

    std::array<uint16_t, 7> bindings{0, 2, 2, 1, 1, 0, 0};
    bool unsaved = false;
};

MouseSettings LoadMouseSettings();
void SaveMouseSettings(MouseSettings& settings);

std::optional<ui::Size> loadCellSize();
void saveCellSize(ui::Size size);

// A saved place that lies off the screen is ignored.
void restoreFramePlace(ui::Frame frame);
void saveFramePlace(ui::Frame frame);

}  // namespace tn5250
