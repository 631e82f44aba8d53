#include "snmp/query/display.h"

#include <algorithm>

#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "snmp/lib/mib_tree.h"
#include "snmp/lib/value_text.h"

namespace snmp::query {
namespace {

// The number of characters after the last letter.
std::size_t numericTail(std::string_view name) {
    return std::find_if(name.rbegin(), name.rend(), kernel::isAlpha) - name.rbegin();
}

void printLine(const std::string& name, const snmp_container& value) {
    kernel::print("%s : %s\n", name, snmp_value_to_string_format(value).value_or("** NONE **"));
}

void printBinding(const snmp_varbind& binding, MibTable& table) {
    const std::string dotted = snmp_oid_to_string(binding.oid).value_or("");
    const std::string treeName = snmp_oid_to_name(binding.oid).value_or(dotted);
    const auto fileName = table.lookup_SNMP_objectid(dotted);
    const std::size_t fileTail = fileName ? numericTail(*fileName) : 0;
    if (fileTail == 0 || fileTail > numericTail(treeName)) return printLine(treeName, binding.value);

    snmp_container value = binding.value;
    if (value.tc_type == TcType::None) value.tc_type = table.get_MIB_variable_tctype(dotted);
    printLine(*fileName, value);
}

}  // namespace

void printBindings(std::span<const snmp_varbind> bindings, MibTable& table) {
    for (const snmp_varbind& binding : bindings) printBinding(binding, table);
}

void printEndOfPrefix(const snmp_container& prefix) {
    const auto name = snmp_oid_to_name(prefix);
    const auto dotted = snmp_oid_to_string(prefix);
    kernel::print("End of variables with prefix");
    if (name && dotted) {
        kernel::print(": %s (%s)\n", name->c_str(), dotted->c_str());
    } else if (name) {
        kernel::print(": %s\n", name->c_str());
    } else if (dotted) {
        kernel::print(": %s", dotted->c_str());
    } else {
        kernel::print(".\n");
    }
}

}  // namespace snmp::query
