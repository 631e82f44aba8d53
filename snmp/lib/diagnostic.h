// The "E1" lines with which the SNMP library and its tools report internal trouble on standard error.
#pragma once

#include <source_location>

namespace snmp {

void reportError(const char* module, const char* text, std::source_location site = std::source_location::current());

}  // namespace snmp
