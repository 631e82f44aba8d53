// The dialer's command line: registration, help at start, or credentials to log in with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dialer {

struct CommandLine {
    bool registration = false;
    std::string registrationNumber;  // empty: the provider's sign-up number
    bool helpAtStart = false;
    bool credentials = false;
    std::string account, userId, password;
    bool withPassword = false;
};

// Where the password stands among the words, when the command line logs in.
inline constexpr size_t PASSWORD_WORD = 2;

CommandLine parseCommandLine(const std::vector<std::string>& words);

}  // namespace dialer
