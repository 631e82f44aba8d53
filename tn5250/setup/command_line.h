// The session's options, taken from the command line by the main thread before any window exists.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn5250/setup/translate_table.h"

namespace tn5250 {

struct Options {
    bool trace = false;
    bool bell = true;
    bool blinkCursor = true;
    bool blockCursor = false;
    bool wide = false;
    std::string title;
    uint16_t port = 0;  // 0 stands for the telnet service's
    std::chrono::milliseconds blinkInterval{333};
    std::string host;
    TranslateTables tables = TranslateTables::builtIn();
};

// What the parser has to say to the user, and to ask.
class CommandLineDialogs {
public:
    virtual ~CommandLineDialogs() = default;
    virtual void showUsage(std::string_view text) = 0;
    virtual void showError(std::string_view text) = 0;
    virtual std::string AskHostName() = 0;
};

// The arguments after the program's name.
using Arguments = std::vector<std::string>;

// Nothing when the program has to end; the user has then been told why.
std::optional<Options> ParseCommandLine(Arguments arguments, CommandLineDialogs& dialogs);

// These take what they find out of the arguments.
bool FindFlagOption(Arguments& arguments, std::string_view option);
// Nothing when the option stands last.
std::optional<std::string> FindValueOption(Arguments& arguments, std::string_view option,
                                           std::optional<std::string> whenMissing = std::nullopt);

}  // namespace tn5250
