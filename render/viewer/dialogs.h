// The modal dialogs for the fonts and the colours of documents. Main thread.
#pragma once

#include <optional>

#include "platform/window/window.h"
#include "render/front_end.h"

namespace render {

// True when it was closed with OK and the choice has been applied.
bool FontsDialog(ui::Window owner);
// Nothing when it was cancelled.
std::optional<PageColours> ColorsDialog(ui::Window owner, PageColours colours);

}  // namespace render
