#include "dialer/command_line.h"

#include "platform/account/account.h"
#include "platform/kernel/text.h"

namespace dialer {
namespace {

using account::CREDENTIAL_LENGTH;
// The words of a command line that logs in.
constexpr size_t ACCOUNT = 0, USER_ID = 1, PASSWORD = PASSWORD_WORD;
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
    } else if (words.size() > USER_ID && !words[ACCOUNT].starts_with('-') && !words[USER_ID].starts_with('-')) {
        line.credentials = true;
        line.account = words[ACCOUNT].substr(0, CREDENTIAL_LENGTH);
        line.userId = words[USER_ID].substr(0, CREDENTIAL_LENGTH);
        if (words.size() > PASSWORD) {
            line.password = words[PASSWORD].substr(0, CREDENTIAL_LENGTH);
            line.withPassword = true;
        }
    }
    return line;
}

}  // namespace dialer
