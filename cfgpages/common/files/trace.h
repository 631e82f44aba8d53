// The trace log, QUENDRAL.LOG in the current directory. Each page library has its own switch.
#pragma once

#include <string_view>

#include "platform/kernel/format.h"

namespace cfgpages {

// Set when the host passes its debug flag; never cleared.
inline bool debug = false;

// Appends to the log when tracing is on. A log that cannot be opened is skipped.
void trace(std::string_view debugline);

template <typename... Values>
void tracef(const char* pattern, const Values&... values) {
    if (debug) trace(kernel::format(pattern, values...));
}

}  // namespace cfgpages
