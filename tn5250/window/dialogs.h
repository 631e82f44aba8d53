// The emulator's dialogs and message boxes. Any thread may open one, and waits for the answer.
#pragma once

#include <functional>

#include "tn5250/setup/command_line.h"
#include "tn5250/telnet/connection.h"
#include "tn5250/window/settings.h"

namespace tn5250 {

class StartupDialogs : public CommandLineDialogs {
public:
    void showUsage(std::string_view text) override;
    void showError(std::string_view text) override;
    std::string AskHostName() override;
};

void ShowMessageBox(std::string_view text);
// False when the user cancels the connection. The dialog closes by itself once `settled` holds.
bool askToKeepConnecting(ui::Window owner, const std::function<bool()>& settled);
// False when the user wants to end the session.
bool askToKeepTrying(ui::Window owner, Direction direction);
void editMouseBindings(ui::Window owner, MouseSettings& settings);

}  // namespace tn5250
