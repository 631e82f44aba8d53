// How the query tool prints variables.
#pragma once

#include <span>

#include "snmp/lib/message.h"
#include "snmp/lib/mib_table.h"

namespace snmp::query {

// One line "name : value" each, named by the compiled tree or by the description file, whichever comes closer.
void printBindings(std::span<const snmp_varbind> bindings, MibTable& table);

void printEndOfPrefix(const snmp_container& prefix);

}  // namespace snmp::query
