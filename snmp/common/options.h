// The command-line options that both SNMP tools take: -d, -h, -c, -t and -p.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "snmp/lib/engine.h"

namespace snmp {

inline constexpr char DEFAULT_HOST[] = "localhost";
constexpr std::uint16_t DEFAULT_PORT = 161;

// A community is a password: this is shown in its place.
inline constexpr char MASKED_COMMUNITY[] = "********";

using Arguments = std::span<const std::string>;

struct Options {
    std::string program;
    int defaultTimeout;
    int timeout = defaultTimeout;  // Seconds.
    int debug = 0;
    std::string host = DEFAULT_HOST;
    std::string community = defaultCommunity();
    std::uint16_t port = DEFAULT_PORT;
};

// Takes the options off the front of the arguments. False means that the extended usage is due: the user asked for it,
// or an option lacks its argument.
[[nodiscard]] bool takeOptions(Arguments& arguments, Options& options);

// The parts that the tools' usage texts share.
void printUsageHint(const Options& options);
void printDefaults(const Options& options);
void printVersions(const char* module, const char* toolVersion);

}  // namespace snmp
