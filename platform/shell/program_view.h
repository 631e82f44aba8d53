// The default view of a program object. Private to the shell.
#pragma once

#include "platform/shell/record.h"

namespace shell {

// Starts the object's program, unless the one started last still runs: that one is raised.
Status openProgramView(const Record& object);

}  // namespace shell
