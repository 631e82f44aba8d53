// The account library's helpers for windows: field checks, questions, window places and the trace window's save, copy
// and print. They run on the toolkit thread or wait for it.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "platform/help/help.h"
#include "platform/window/frame.h"

namespace account {

void CenterWindow(ui::Window window);
// True when the field holds text, which goes to `text` cut to size - 1; otherwise the user is told what to enter.
bool IsFieldOK(ui::Window dialog, ui::Id item, std::string& text, size_t size, std::string_view label);
bool IsFieldLengthOK(ui::Window dialog, ui::Id item, std::string& text, size_t minimum, size_t maximum,
                     std::string_view label);
// True on Yes.
bool AskYesNo(std::string_view text, std::stop_token stop = {});
void NotImplemented(ui::Window owner);
void SaveDialerWindowPosition(ui::Frame frame);
void RestoreDialerWindowPosition(ui::Frame frame, std::string_view position);
bool CopyMLEToFile(ui::Window editor, std::string_view file);
void CopyMLEToClipboard(ui::Window editor);
bool PrintMLEToDefault(ui::Window editor);
// The help instance that answers the library's dialogs: the program's, or none.
void InitializeAcctHwndHelp(help::Instance* instance);
// Lets a dialog of the library that has no owner, such as the login dialog, ask that instance for help.
void AssociateDialogHelp(ui::Window dialog);

}  // namespace account
