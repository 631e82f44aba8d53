#include "platform/help/viewer.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"

namespace help {
namespace {

constexpr std::string_view PANEL_TEXT_NAME = "text.tmp";

std::string& workDirectory() {
    static std::string directory;
    return directory;
}

void removeWorkDirectory() {
    const std::string& directory = workDirectory();
    if (directory.empty()) return;
    ::unlink((directory + "/" + std::string(PANEL_TEXT_NAME)).c_str());
    ::rmdir(directory.c_str());
}

}  // namespace

std::string panelTextFile() {
    static std::once_flag made;
    std::call_once(made, [] {
        const auto temporary = kernel::hostPath(kernel::tempDirectory());
        if (!temporary || !kernel::makeDirectories(*temporary)) return;
        // mkdtemp gives the directory to its owner alone.
        std::string pattern = *temporary + "/helpview-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        workDirectory() = pattern;
        std::atexit(removeWorkDirectory);
    });
    const std::string& directory = workDirectory();
    return directory.empty() ? std::string() : directory + "/" + std::string(PANEL_TEXT_NAME);
}

}  // namespace help
