// Any text can be read as a MIB description file, and its OID texts tried as OIDs.
#include "snmp/lib/mib_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& entry : snmp::parseMibTable(kernel::asText({data, size})))
        snmp::snmp_create_oid_container(entry.oid);
    return 0;
}
