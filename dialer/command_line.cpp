#include "dialer/command_line.h"

#include "platform/kernel/text.h"

namespace dialer {
namespace {

constexpr size_t CREDENTIAL_LENGTH = 8;
constexpr std::string_view HELP_WORDS[] = {"help", "h", "-help", "-h"};

bool asksForHelp(const std::string& word) {
    if (word.starts_with('?') || (word.size() > 1 && word[1] == '?')) return true;
    for (const auto help : HELP_WORDS)
        if (kernel::equalsIgnoreCase(word, help)) return true;
    return false;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words) {
    CommandLine line;
    if (words.empty()) return line;
    if (kernel::equalsIgnoreCase(words[0], "register")) {
        line.registration = true;
        if (words.size() > 1) line.registrationNumber = words[1];
    } else if (words.size() == 1 && asksForHelp(words[0])) {
        line.helpAtStart = true;
    } else if (words.size() >= 2 && !words[0].starts_with('-') && !words[1].starts_with('-')) {
        line.credentials = true;
        line.account = words[0].substr(0, CREDENTIAL_LENGTH);
        line.userId = words[1].substr(0, CREDENTIAL_LENGTH);
        if (words.size() >= 3) {
            line.password = words[2].substr(0, CREDENTIAL_LENGTH);
            line.withPassword = true;
        }
    }
    return line;
}

}  // namespace dialer
