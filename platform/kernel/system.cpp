#include "platform/kernel/system.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/file.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

// What the boot drive's start-up file gives every program when the host's environment does not: the directories
// that ./run sets, so that a copy started otherwise, an installed one, finds the same files.
constexpr std::string_view FROM_START_UP_FILE[] = {"ETC", "TMP"};
constexpr std::string_view START_UP_FILE = "C:\\CONFIG.SYS";
constexpr std::string_view SET_COMMAND = "SET ";

// The value of the last "SET name=value" line, as the start-up file's reader takes it.
std::optional<std::string> startUpSetting(std::string_view name) {
    std::optional<std::string> value;
    for (const auto& line : readLines(START_UP_FILE).valueOr({})) {
        const std::string_view command = trimLeft(line);
        if (!startsWithIgnoreCase(command, SET_COMMAND)) continue;
        const std::string_view assignment = trimLeft(command.substr(SET_COMMAND.size()));
        const size_t equals = assignment.find('=');
        if (equals != std::string_view::npos && equalsIgnoreCase(trim(assignment.substr(0, equals)), name))
            value = std::string(trim(assignment.substr(equals + 1)));
    }
    return value && !value->empty() ? value : std::nullopt;
}

}  // namespace

std::optional<std::string> getEnvironment(std::string_view name) {
    if (const char* value = std::getenv(std::string(name).c_str())) return value;
    if (findEntry(FROM_START_UP_FILE, name)) return startUpSetting(name);
    return std::nullopt;
}

void setEnvironment(std::string_view name, const std::optional<std::string>& value) {
    std::string key(name);
    value ? ::setenv(key.c_str(), value->c_str(), true) : ::unsetenv(key.c_str());
}

std::vector<std::string> environmentStrings() {
    std::vector<std::string> strings;
    for (char** entry = environ; entry && *entry; ++entry) strings.emplace_back(*entry);
    return strings;
}

void writeOutput(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void writeError(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
}

void flushOutput() {
    std::fflush(stdout);
}

std::tm localTime(std::time_t time) {
    std::tm parts{};
    ::localtime_r(&time, &parts);
    return parts;
}

std::string formatTime(const char* pattern, std::time_t time) {
    static const locale_t C_LOCALE = ::newlocale(LC_ALL_MASK, "C", nullptr);
    std::tm parts = localTime(time);
    std::array<char, 256> text;
    return {text.data(), ::strftime_l(text.data(), text.size(), pattern, &parts, C_LOCALE)};
}

std::string hostName() {
    std::array<char, HOST_NAME_MAX + 1> name{};
    ::gethostname(name.data(), name.size() - 1);
    return name.data();
}

}  // namespace kernel
