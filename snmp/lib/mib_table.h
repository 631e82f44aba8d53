// The MIB description file "mib2.tbl" in the stack's configuration directory: extra variables, one on each line as
// name, dotted OID and type word.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snmp/lib/application.h"

namespace snmp {

struct mib_table_entry {
    std::string name;
    std::string oid;  // With a final dot, the entry also names everything below it.
    Syntax syntax;
};

// The difference of the first characters that differ other than in case; 0 when there are none.
int strcmp_nocase(std::string_view a, std::string_view b);

// SmiType::None for a word that is no type word.
Syntax syntaxOfTypeWord(std::string_view word);

// The last line comes first, so that it wins over earlier ones.
std::vector<mib_table_entry> parseMibTable(std::string_view text);

// Reads the file at the first lookup, and again at later ones until that has succeeded: at most once in each
// RETRY_INTERVAL, since a walk looks up every line that it prints, and searching the directory for a missing file each
// time cost more than the whole walk besides.
class MibTable {
public:
    static constexpr std::chrono::milliseconds RETRY_INTERVAL{100};

    explicit MibTable(const Application& application) : application_(application) {}

    // The OID text of a name.
    std::optional<std::string> lookup_SNMP_name(std::string_view name);

    // The name of an OID text, with its instance: "myVar.0".
    std::optional<std::string> lookup_SNMP_objectid(std::string_view oid);

    SmiType get_MIB_variable_smitype(std::string_view oid) { return syntaxOf(oid).smi_type; }
    TcType get_MIB_variable_tctype(std::string_view oid) { return syntaxOf(oid).tc_type; }

private:
    const std::vector<mib_table_entry>& entries();
    Syntax syntaxOf(std::string_view oid);

    const Application& application_;
    std::vector<mib_table_entry> entries_;
    bool isRead_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastTry_;
};

}  // namespace snmp
