// The dialer's desktop object, whose settings notebook edits the account library's settings. The toolkit thread.
#pragma once

#include <string_view>

#include "platform/shell/classes.h"

namespace account {

inline constexpr std::string_view DIALER_OBJECT = "<ZORVAT_DIALER>";
// Exists while a dialer runs.
inline constexpr std::string_view DIALER_EVENT = "\\SEM32\\ZORVAT\\Dialer";

// Makes the object's class known to this process, and creates the object when the desktop lacks it.
void RegisterDialerObject();
// The class, which the module "Zorvat" also gives the desktop.
shell::M_WPObject* dialerClass();

}  // namespace account
