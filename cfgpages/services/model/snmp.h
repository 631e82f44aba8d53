// The SNMP agent's three lists: SNMPTRAP.DST, MIB2.TBL and PW.SRC.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/common/files/item_lines.h"

namespace cfgpages::services {

struct trap_entry {
    std::string host;

    const std::string& key() const { return host; }
    bool operator==(const trap_entry&) const = default;
};

struct mib_entry {
    std::string name;
    std::string asn1_name;
    std::string syntax;

    const std::string& key() const { return name; }
    bool operator==(const mib_entry&) const = default;
};

struct pwsrc_entry {
    std::string community;
    std::string network;
    std::string mask;

    const std::string& key() const { return community; }
    bool operator==(const pwsrc_entry&) const = default;
};

struct snmp_data {
    bool trap_changed = false;
    std::vector<trap_entry> traps;
    bool mib_changed = false;
    std::vector<mib_entry> mib_entries;
    bool community_changed = false;
    std::vector<pwsrc_entry> communities;

    // The files' lines as they were read.
    ItemLines trapLines;
    ItemLines mibLines;
    ItemLines communityLines;
};

// What the first and the second SNMP page show.
void init_snmp(snmp_data& snmp);
void init_snmp2(snmp_data& snmp);

void read_snmptrap_file(std::string_view etcDirectory, snmp_data& snmp);
void read_mib2tbl_file(std::string_view etcDirectory, snmp_data& snmp);
void read_pwsrc_file(std::string_view etcDirectory, snmp_data& snmp);

// Each writes the entries that changed since `asRead`.
SaveResult write_trap_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp, const snmp_data& asRead);
SaveResult write_mib_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp, const snmp_data& asRead);
SaveResult write_pwsrc_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp,
                            const snmp_data& asRead);

}  // namespace cfgpages::services
