// The emulator's online help: the file TN5250.HLP with its help table, and the message that stands in for help when
// the file cannot be read. The window thread makes it before the first dialog; any thread may show a panel.
#pragma once

#include <string_view>

#include "platform/help/help.h"

namespace tn5250 {

// The windows that the help table knows, and the dialogs' forms without a Help button.
enum : ui::Id {
    ID_MAIN_FRAME = 100,
    IDD_HOST_NAME = 500,
    IDD_MOUSE = 600,
    IDD_HOST_NAME_NO_HELP = 1500,
    IDD_MOUSE_NO_HELP = 1600
};
enum : help::Panel { PANEL_MOUSE = 1, PANEL_HOST_NAME = 3, PANEL_EXTENDED_HELP = 4, PANEL_KEYS = 5 };

void InitHelp();
void DestroyHelp();
bool HelpAvailable();
// F1 in the frame goes to the host; the instance serves the menu and the dialogs.
void AssociateHelp(ui::Window frame);

// A panel; when it is missing, the contents. Without help, the reason in a box titled `title`.
void ShowHelpPanel(ui::Window owner, std::string_view title, help::Panel panel);
void ShowHelpIndex(ui::Window owner, std::string_view title);

}  // namespace tn5250
