#include "snmp/query/usage.h"

#include "platform/kernel/system.h"

namespace snmp::query {
namespace {

void printSynopsis(const Options& options, const char* portOption) {
    kernel::print("\nUsage: %s [-d [level]] [-h host] [-c community] [-t nn]%s", options.program, portOption);
    kernel::print("       %*s function [variable [type] [value] [...]]\n\n", options.program.size(), "");
}

}  // namespace

void printShortUsage(const Options& options) {
    printSynopsis(options, " [-p port]\n");
    printUsageHint(options);
}

void printExtendedUsage(const Options& options) {
    printSynopsis(options, "[-p port]\n");
    kernel::print(
        "Where:  -d level     - debug level, default level = 1\n"
        "        -h host      - send request to specified host\n"
        "        -c community - use specified community name\n"
        "        -t nn        - timeout in seconds if no response\n"
        "        -p nn        - destination (agent) port\n"
        "        function     - get, getnext, walk, set or trap\n"
        "        variable     - MIB variable name or OID\n"
        "        type         - MIB variable type\n"
        "        [value]      - value to be set (for SET function)\n"
        "                       use double quotes(\") to imbed whitespace in value\n"
        "        [...]        - list of more variable [value] pairs\n");
    printDefaults(options);
    kernel::print(" - If destination port isn't specified, the default is: %d\n", DEFAULT_PORT);
    kernel::print(
        " - For GET, GETNEXT, SET the request is sent to agent.\n"
        "   Then we wait for a response, a trap or a timeout.\n"
        "   We use specified/default community name for requests.\n"
        "   We accept a trap from target agent, any community.\n"
        " - For WALK, we issue a GETNEXT for the specified prefix.\n"
        "   Then we keep issuing GETNEXT requests as long as we\n"
        "   find variables that have the same prefix as specified.\n"
        " - For TRAP, we wait for traps forever.\n"
        "   We accept traps from any agent with any community.\n");
    printVersions(SNMP, "Version 0.14i - Apr 22, 1994");
}

}  // namespace snmp::query
