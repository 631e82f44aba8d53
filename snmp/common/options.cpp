#include "snmp/common/options.h"

#include <algorithm>

#include "platform/kernel/lookup.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "snmp/lib/print.h"

namespace snmp {
namespace {

const std::string& take(Arguments& arguments) {
    const std::string& first = arguments.front();
    arguments = arguments.subspan(1);
    return first;
}

void setTimeout(Options& options, const std::string& text) {
    options.timeout = kernel::parseNumber<int>(text).value_or(0);
    if (options.timeout > 0) return;
    options.timeout = options.defaultTimeout;
    kernel::print("%s is an invalid timeout value, using %d\n", text, options.timeout);
}

void setPort(Options& options, const std::string& text) {
    options.port = kernel::parseNumber<std::uint16_t>(text).value_or(0);
    if (options.port > 0) return;
    options.port = DEFAULT_PORT;
    kernel::print("%s is an invalid port number\n", text);
    kernel::print("Using default port %d\n\n", options.port);
}

struct ValueOption {
    std::string_view flag;
    const char* whenMissing;
    void (*set)(Options&, const std::string&);
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {"-h", "Need hostname\n\n", [](Options& options, const std::string& text) { options.host = text; }},
    {"-c", "Need community name\n\n", [](Options& options, const std::string& text) { options.community = text; }},
    {"-t", "Need timeout value\n\n", setTimeout},
    {"-p", "Need port number\n\n", setPort},
};

int takeDebugLevel(Arguments& arguments) {
    const bool given = !arguments.empty() && arguments.front().size() == 1 && kernel::isDigit(arguments.front()[0]);
    return given ? take(arguments)[0] - '0' : 1;
}

}  // namespace

bool takeOptions(Arguments& arguments, Options& options) {
    while (!arguments.empty()) {
        const std::string_view flag = arguments.front();
        if (flag == "?" || flag == "-help") return false;
        if (flag == "-d") {
            take(arguments);
            options.debug = takeDebugLevel(arguments);
            continue;
        }
        const ValueOption* option = kernel::findEntry(VALUE_OPTIONS, flag, &ValueOption::flag);
        if (!option) break;
        take(arguments);
        if (arguments.empty()) {
            kernel::print("%s", option->whenMissing);
            return false;
        }
        option->set(options, take(arguments));
    }
    return true;
}

void printUsageHint(const Options& options) {
    kernel::print("For an extended usage statement issue: %s ?\n", options.program);
}

void printDefaults(const Options& options) {
    kernel::print(" - If a host is not specified, the default used is: %s\n", DEFAULT_HOST);
    kernel::print("   host can be specified by its name or dotted IP address.\n");
    kernel::print(" - If a community is not specified, the default used is: %s\n", MASKED_COMMUNITY);
    kernel::print(" - If timeout is not specified, the default used is: %d\n", options.defaultTimeout);
}

void printVersions(const char* module, const char* toolVersion) {
    kernel::print("\n%s - %s\n", module, toolVersion);
    snmp_print_version();
}

}  // namespace snmp
