// The modal dialogs that ask for a text or a file. Any thread; each gives nothing when it is cancelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window/boxes.h"
#include "platform/window/dialog.h"

namespace browser {

constexpr int MAX_ENTRY_LENGTH = 256;

// Runs a dialog owned by the main window and centred on the viewer. True when it ended with OK.
bool runCentredDialog(const ui::Item& table, ui::WindowProc procedure);
// The buttons that end most of the browser's dialogs.
ui::Item okCancelHelp(ui::Id help);
// The text of an entry, cut to the 255 characters that an answer can have.
std::string entryText(ui::Window dialog, ui::Id entry);
// Empties an entry for a new text.
void clearEntry(ui::Window dialog, ui::Id entry);

// Offers the address that was typed last.
std::optional<std::string> OpenUrlDialog();
std::optional<std::string> FindDialog(std::string_view defaultText);
// An empty title or prompt takes its default.
std::optional<std::string> InputDialog(std::string_view title, std::string_view prompt, std::string_view defaultText);

struct Login {
    std::string user;
    std::string password;
};
std::optional<Login> AuthDialog(std::string_view title, const Login& current);

// Starts in the directory that was last used in the same mode.
std::optional<std::string> FileDialog(std::string_view title, std::string_view nameOrPattern,
                                      ui::FileRequest::Mode mode = ui::FileRequest::Mode::Save);

}  // namespace browser
