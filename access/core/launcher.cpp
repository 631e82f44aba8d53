#include "access/core/launcher.h"

#include "access/core/alerts.h"
#include "access/core/messages.h"
#include "access/core/notices.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

// A whole path, so that whoever starts the program does not search again and find another.
std::optional<std::string> findFile(const std::string& name) {
    if (!kernel::fileExists(name)) return kernel::searchPath(name);
    return kernel::isAbsolute(name) ? name : kernel::joinPath(kernel::currentDirectory(), name);
}

}  // namespace

std::optional<std::string> HTFindProgram(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (!kernel::fileExists(name) && !kernel::contains(name, '.')) {
        for (const char* ending : {".exe", ".cmd"}) {
            if (auto path = findFile(std::string(name) + ending)) return path;
        }
    }
    return findFile(std::string(name));
}

void HTStartProgram(std::string_view command, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = kernel::splitWords(command);
    if (words.empty()) words.emplace_back();
    words.insert(words.end(), arguments.begin(), arguments.end());
    notices().StatusMessage(kernel::format(messageText(MSG_LAUNCHING), kernel::join(words, " ")));

    std::string name = words.front();
    words.erase(words.begin());
    auto program = HTFindProgram(name);
    if (!program) {
        HTAlert(kernel::format(messageText(MSG_PROGRAM_NOT_FOUND), name));
    } else if (!kernel::Process::start(*program, words)) {
        HTAlert(kernel::format(messageText(MSG_CANNOT_START_PROGRAM), name, kernel::join(words, " ")));
    }
}

}  // namespace www
