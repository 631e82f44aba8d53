// SETUP.CMD as the stack library sees it: its interface, loopback and route statements.
#pragma once

#include <string_view>

#include "cfgpages/stack/stack_data.h"

namespace cfgpages::stack {

void read_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack);

// Writes the statements that changed since the file was read and keeps every other line as it is; the old file
// stays as a numbered backup.
SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack);

}  // namespace cfgpages::stack
