// The configuration notebook. It shows the pages of the page libraries and tells them what the user does; reading,
// checking and writing the configuration is all theirs. One thread.
#pragma once

#include <span>

#include "platform/window/layout.h"

namespace quendral {

enum : ui::Id { IDD_NOTEBOOK = 1000, IDC_PAGES, IDC_PREVIOUS, IDC_NEXT, IDC_SAVE };

// Runs until the user saves or cancels. The libraries' tabs follow one another in the order given, and so do their
// writes. A write that the user cancels opens the notebook again. False, after a box, when a page library cannot be
// loaded, and when the user leaves with what a cancelled write left unwritten.
bool runNotebook(std::span<const char* const> libraries, bool debug);

}  // namespace quendral
