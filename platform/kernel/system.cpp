#include "platform/kernel/system.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace kernel {

std::optional<std::string> getEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return value;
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
