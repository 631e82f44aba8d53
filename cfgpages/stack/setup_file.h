// SETUP.CMD as the stack library sees it: read whole, and regenerated from the model.
#pragma once

#include <string_view>

#include "cfgpages/stack/stack_data.h"

namespace cfgpages::stack {

void read_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack);

// Statements that the model does not hold are dropped; the old file stays as a numbered backup.
SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack);

}  // namespace cfgpages::stack
