#include "snmp/lib/diagnostic.h"

#include "platform/kernel/system.h"

namespace snmp {

void reportError(const char* module, const char* text, std::source_location site) {
    kernel::flushOutput();  // Keeps the order of the lines when both streams go to one place.
    kernel::printError("E1: %s(%d): %s\n", module, site.line(), text);
}

}  // namespace snmp
