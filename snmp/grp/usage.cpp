#include "snmp/grp/usage.h"

#include "platform/kernel/system.h"

namespace snmp::grivolt {
namespace {

void printSynopsis(const Options& options) {
    kernel::print("\nUsage: %s [-d [level]] [-h host] [-c community] [-t nn]\n", options.program);
    kernel::print("       %*s [-p port] group_name [...]\n\n", options.program.size(), "");
}

}  // namespace

void printShortUsage(const Options& options) {
    printSynopsis(options);
    printUsageHint(options);
}

void printExtendedUsage(const Options& options) {
    printSynopsis(options);
    kernel::print(
        "Where:  -d level       - debug level, default level = 1\n"
        "        -h host        - send request to specified host\n"
        "        -c community   - use specified community name\n"
        "        -t nn          - timeout in seconds if no response\n"
        "        -p port        - destination (agent) port number\n"
        "        group_name     - the name of the group; one of:\n\n"
        "           sys         - get system group MIB variables\n"
        "           snmp        - get snmp group MIB variables\n"
        "           ip          - get ip group MIB variables\n"
        "           icmp        - get icmp group MIB variables\n"
        "           udp         - get udp group MIB variables\n"
        "           tcp         - get tcp group MIB variables\n"
        "           tcptab      - get tcp connection table\n"
        "           udptab      - get udp listener table\n"
        "           iproute     - get ip routing table\n"
        "           ipaddr      - get ip address table\n"
        "           arptab      - get arp table\n"
        "           iftab       - get interface table\n"
        "           mediatab    - get net to media table\n"
        "        [...]        - optionaly more group names\n\n");
    printDefaults(options);
    kernel::print(" - If port is not specified, default port is standard %d port\n", DEFAULT_PORT);
    kernel::print(
        " - If multiple groups are requested, they are displayed \n"
        "   in the order as they appear in the list above\n");
    printVersions(GRIVOLT, "Version 0.14i - Apr 23, 1994");
}

}  // namespace snmp::grivolt
