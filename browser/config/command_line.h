// The program's arguments.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace browser {

struct CommandLine {
    static constexpr int MIN_IMAGE_WORKERS = 1;
    static constexpr int MAX_IMAGE_WORKERS = 8;
    static constexpr int DEFAULT_IMAGE_WORKERS = 4;

    std::string settingsPath;                      // -i; empty: vantrel.ini in the ETC directory
    std::string logPath;                           // -l; empty: no debug log
    bool confirmExit = true;                       // cleared by -q
    int imageWorkerCount = DEFAULT_IMAGE_WORKERS;  // -t
    std::optional<std::string> startAddress;
};

// `arguments` excludes the program name. Unknown options, and options that lack their value, are ignored.
CommandLine ParseCmdLine(std::span<const std::string> arguments);

}  // namespace browser
