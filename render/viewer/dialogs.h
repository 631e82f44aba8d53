// The modal dialogs for the fonts and the colours of documents. Main thread.
#pragma once

#include <optional>

#include "platform/window/window.h"
#include "render/device/font_choice.h"
#include "render/front_end.h"

namespace render {

enum : ui::Id {
    IDD_FONTS = 155,
    IDD_COLORS = 156,
    IDC_VISITED_LINKS = 159,
    IDC_FAMILY = 180,
    IDC_SIZE,
    IDC_FONT_SAMPLE,
    IDC_FONT_DEFAULTS,
    IDC_HELP,
    IDC_TEXT = 190,
    IDC_LINKS,
    IDC_BACKGROUND,
    IDC_COLOR_SAMPLE,
    IDC_COLOR_DEFAULTS,
    IDC_FIRST_COLOR = 200,
};

// True when it was closed with OK and the choice has been applied; then the names are the settings' names of it.
bool FontsDialog(ui::Window owner, FontNames& names);
// Nothing when it was cancelled.
std::optional<PageColours> ColorsDialog(ui::Window owner, PageColours colours);

}  // namespace render
