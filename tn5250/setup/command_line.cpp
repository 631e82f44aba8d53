#include "tn5250/setup/command_line.h"

#include <algorithm>

#include "platform/kernel/text.h"

namespace tn5250 {
namespace {

constexpr std::string_view USAGE =
    "TN5250 [host] [-wide] \n[-nb] [-ncb] [-bc] [-b] [-p port] [-tx file] [-t text]\n\n"
    "[-nb] - no bell\n"
    "[-ncb] - no cursor blink\n"
    "[-bc] - block cursor\n"
    "[-b] - alternate code points for bracket characters\n"
    "[-p port] - port to connect to\n"
    "[-tx file] - translate file for ASCII/EBCDIC translation\n"
    "[-t text] - text for title bar\n\n";

constexpr int FASTEST_BLINK_MS = 225;
constexpr int SLOWEST_BLINK_MS = 2000;

Arguments::iterator findOption(Arguments& arguments, std::string_view option) {
    return std::ranges::find_if(arguments, [&](const auto& word) { return kernel::equalsIgnoreCase(word, option); });
}

bool takeTranslation(Arguments& arguments, Options& options, CommandLineDialogs& dialogs) {
    const auto name = FindValueOption(arguments, "-tx", "");
    if (const auto result = LoadTranslateTable(name, options.tables); result != TranslateResult::Loaded) {
        dialogs.showError(describe(result, name.value_or("")));
        return false;
    }
    if (FindFlagOption(arguments, "-b")) options.tables.useAlternateBrackets();
    return true;
}

bool takePort(Arguments& arguments, Options& options, CommandLineDialogs& dialogs) {
    const auto value = FindValueOption(arguments, "-p");
    if (!value) return true;
    const int port = kernel::leadingInt(*value);
    if (port == 0) dialogs.showError("Invalid port");
    options.port = static_cast<uint16_t>(port);
    return port != 0;
}

void takeBlinkRate(Arguments& arguments, Options& options, CommandLineDialogs& dialogs) {
    const auto value = FindValueOption(arguments, "-blinkrate");
    if (!value) return;
    if (*value == "0") {
        options.blinkInterval = {};
    } else if (const int rate = kernel::leadingInt(*value)) {
        options.blinkInterval = std::chrono::milliseconds(std::clamp(rate, FASTEST_BLINK_MS, SLOWEST_BLINK_MS));
    } else {
        dialogs.showError("Invalid blink rate.  -br option ignored.");
    }
}

}  // namespace

bool FindFlagOption(Arguments& arguments, std::string_view option) {
    const auto found = findOption(arguments, option);
    if (found == arguments.end()) return false;
    arguments.erase(found);
    return true;
}

std::optional<std::string> FindValueOption(Arguments& arguments, std::string_view option,
                                           std::optional<std::string> whenMissing) {
    const auto found = findOption(arguments, option);
    if (found == arguments.end()) return whenMissing;
    const auto behind = arguments.erase(found);
    if (behind == arguments.end()) return std::nullopt;
    std::string value = std::move(*behind);
    arguments.erase(behind);
    return value;
}

std::optional<Options> ParseCommandLine(Arguments arguments, CommandLineDialogs& dialogs) {
    if (FindFlagOption(arguments, "-?") || FindFlagOption(arguments, "-h")) {
        dialogs.showUsage(USAGE);
        return std::nullopt;
    }
    Options options;
    options.trace = FindFlagOption(arguments, "-d");
    options.bell = !FindFlagOption(arguments, "-nb");
    options.blinkCursor = !FindFlagOption(arguments, "-ncb");
    options.blockCursor = FindFlagOption(arguments, "-bc");
    options.wide = FindFlagOption(arguments, "-wide");
    options.title = kernel::toUpper(FindValueOption(arguments, "-t").value_or(""));
    if (!takeTranslation(arguments, options, dialogs) || !takePort(arguments, options, dialogs)) return std::nullopt;
    takeBlinkRate(arguments, options, dialogs);

    const bool hostGiven = !arguments.empty() && arguments.front() != "?";
    options.host = kernel::toLower(hostGiven ? arguments.front() : dialogs.AskHostName());
    if (options.host.empty()) return std::nullopt;
    return options;
}

}  // namespace tn5250
