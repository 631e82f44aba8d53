// The Configure menu's dialogs for caching, servers and outside viewers. They edit the live settings and viewer
// table; the caller rewrites the settings file afterwards. Main thread.
#pragma once

#include "browser/config/configuration.h"

namespace browser {

// The two check boxes change the settings at once, so that Cancel keeps what they did. True after OK.
bool CachingDialog(Configuration& config);
// True after OK; a home page without an access method is warned about and emptied.
bool ServersDialog(Configuration& config);
// Edits a copy of the table, which replaces the live one on OK. True after OK.
bool ViewersDialog(Configuration& config);

}  // namespace browser
