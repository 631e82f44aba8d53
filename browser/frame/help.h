// The browser's online help. Main thread.
#pragma once

#include <optional>

#include "platform/help/help.h"

namespace browser {

constexpr help::Panel PANEL_OPEN_FILE = 300;
constexpr help::Panel PANEL_SAVE_FILE = 400;
constexpr help::Panel PANEL_KEYS = 1400;
constexpr help::Panel PANEL_GETTING_STARTED = 12000;
constexpr help::Panel PANEL_URL_BAR = 40300;

help::Table helpTable();

// When this fails it says so once, and every later request for help is ignored.
void InitHelp(ui::Window frame);
void DestroyHelp();

void HelpMenu(ui::Id item);
void ShowHelpPanel(help::Panel panel);
// What the main window answers to the help manager's questions; nothing for every other message.
std::optional<ui::Reply> MainWindowHelp(const ui::Message& message);

}  // namespace browser
