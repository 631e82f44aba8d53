#include "browser/config/command_line.h"

#include <algorithm>

#include "platform/kernel/text.h"

namespace browser {
namespace {

constexpr std::size_t MAX_PATH_LENGTH = 255;

int workerCountOf(const std::string& text) {
    return std::clamp(kernel::leadingInt(text), CommandLine::MIN_IMAGE_WORKERS, CommandLine::MAX_IMAGE_WORKERS);
}

}  // namespace

CommandLine ParseCmdLine(std::span<const std::string> arguments) {
    CommandLine line;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string& argument = *next++;
        if (!argument.starts_with('-')) {
            line.startAddress = argument;
            continue;
        }
        const char option = kernel::toLower(argument[1]);
        if (option == 'q') line.confirmExit = false;
        if (next == arguments.end()) break;
        switch (option) {
            case 'i': line.settingsPath = (next++)->substr(0, MAX_PATH_LENGTH); break;
            case 'l': line.logPath = (next++)->substr(0, MAX_PATH_LENGTH); break;
            case 't': line.imageWorkerCount = workerCountOf(*next++); break;
            default: break;
        }
    }
    if (line.logPath.size() == 1) line.logPath.clear();
    return line;
}

}  // namespace browser
