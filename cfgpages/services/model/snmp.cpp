#include "cfgpages/services/model/snmp.h"

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/services/model/list_file.h"

namespace cfgpages::services {
namespace {

constexpr std::size_t MIB_NAME_WIDTH = 25;
constexpr std::size_t MIB_ASN1_WIDTH = 30;
constexpr std::size_t PWSRC_COLUMN_WIDTH = 20;

constexpr ListFile<trap_entry> TRAP_FILE{
    .name = "SNMPTRAP.DST",
    .readDescription = "Retrieving Snmptrap Data",
    .writeDescription = "Trap Destination Data",
    .parse = [](LineScanner& line) { return trap_entry{line.takeWord()}; },
    .format = [](const trap_entry& entry) { return entry.host + " UDP"; },
};

constexpr ListFile<mib_entry> MIB_FILE{
    .name = "MIB2.TBL",
    .readDescription = "Retrieving Mib2tbl Data",
    .writeDescription = "Mib2tbl Data",
    .parse =
        [](LineScanner& line) {
            return mib_entry{line.takeField(), line.takeField(), line.takeField()};
        },
    .format =
        [](const mib_entry& entry) {
            return joinColumns({{entry.name, MIB_NAME_WIDTH}, {entry.asn1_name, MIB_ASN1_WIDTH}, {entry.syntax}});
        },
};

pwsrc_entry parseCommunity(LineScanner& line) {
    return {line.takeField(), line.takeField(), valueToLineEnd(line.takeUntil("#"))};
}

std::string formatCommunity(const pwsrc_entry& entry) {
    return joinColumns({{entry.community, PWSRC_COLUMN_WIDTH}, {entry.network, PWSRC_COLUMN_WIDTH}, {entry.mask}});
}

constexpr ListFile<pwsrc_entry> PWSRC_FILE{
    .name = "PW.SRC",
    .readDescription = "Retrieving Pwsrc Data",
    .writeDescription = "Pwsrc Data",
    .parse = parseCommunity,
    .format = formatCommunity,
    .commentMark = "*",
    .secret = true,
};

}  // namespace

void init_snmp(snmp_data& snmp) {
    trace("Initialize snmp 1.2 data. \n");
    snmp.mib_entries.clear();
    snmp.mib_changed = false;
    trace("Done snmp 1.2 init. \n");
}

void init_snmp2(snmp_data& snmp) {
    trace("Initialize snmp 2 data. \n");
    snmp.traps.clear();
    snmp.trap_changed = false;
    snmp.communities.clear();
    snmp.community_changed = false;
    trace("Done snmp 2 init. \n");
}

void read_snmptrap_file(std::string_view etcDirectory, snmp_data& snmp) {
    TRAP_FILE.read(etcDirectory, snmp.traps, snmp.trapLines);
}

void read_mib2tbl_file(std::string_view etcDirectory, snmp_data& snmp) {
    MIB_FILE.read(etcDirectory, snmp.mib_entries, snmp.mibLines);
}

void read_pwsrc_file(std::string_view etcDirectory, snmp_data& snmp) {
    PWSRC_FILE.read(etcDirectory, snmp.communities, snmp.communityLines);
}

SaveResult write_trap_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp,
                           const snmp_data& asRead) {
    return TRAP_FILE.write(owner, etcDirectory, asRead.traps, snmp.traps, asRead.trapLines);
}

SaveResult write_mib_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp, const snmp_data& asRead) {
    return MIB_FILE.write(owner, etcDirectory, asRead.mib_entries, snmp.mib_entries, asRead.mibLines);
}

SaveResult write_pwsrc_file(Owner& owner, std::string_view etcDirectory, const snmp_data& snmp,
                            const snmp_data& asRead) {
    return PWSRC_FILE.write(owner, etcDirectory, asRead.communities, snmp.communities, asRead.communityLines);
}

}  // namespace cfgpages::services
