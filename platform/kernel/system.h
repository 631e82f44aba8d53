// The environment, the console, the clock and the machine's name.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/format.h"

namespace kernel {

// A variable of the host's environment. ETC and TMP, when the host has none, come from the SET lines of the boot
// drive's CONFIG.SYS, as every program of the system would have them.
std::optional<std::string> getEnvironment(std::string_view name);
// Only while no other thread runs; a child's variables belong in StartOptions.
void setEnvironment(std::string_view name, const std::optional<std::string>& value);
// Every variable as "NAME=value", in the environment's order.
std::vector<std::string> environmentStrings();

// main's arguments without the program's name.
inline std::vector<std::string> argumentsOf(int argc, char** argv) {
    return {argv + (argc > 0), argv + argc};
}

// Standard output is buffered as the C library does it.
void writeOutput(std::string_view text);
void writeError(std::string_view text);
void flushOutput();

template <class... Arguments>
void print(std::string_view pattern, const Arguments&... arguments) {
    writeOutput(format(pattern, arguments...));
}
template <class... Arguments>
void printError(std::string_view pattern, const Arguments&... arguments) {
    writeError(format(pattern, arguments...));
}

// The local time in a strftime pattern.
std::string formatTime(const char* pattern, std::time_t time = std::time(nullptr));
std::tm localTime(std::time_t time = std::time(nullptr));

std::string hostName();

}  // namespace kernel
