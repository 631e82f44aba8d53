// The journal of exit_list.h by host paths, for the file calls that have one already: a name that is gone would
// otherwise be looked up ignoring case. Any thread may call.
#pragma once

#include <string>

namespace kernel {

void removeHostIfAbandoned(const std::string& host);
void keepHostAtExit(const std::string& host);

}  // namespace kernel
