#include "platform/shell/program_view.h"

#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/shell/store.h"

namespace shell {
namespace {

// Empty when the process has ended.
std::string startTimeOf(int process) {
    // Counted from the first field behind the program's name, which may itself hold blanks.
    constexpr size_t STATE = 0;
    constexpr size_t START_TIME = 19;
    const std::string status = kernel::readFile(kernel::format("/proc/%d/stat", process)).valueOr("");
    const auto fields = kernel::splitWords(status.substr(status.rfind(')') + 1));
    return fields.size() > START_TIME && fields[STATE] != "Z" ? fields[START_TIME] : "";
}

bool isAlive(const ViewProcess& view) {
    return !view.startTime.empty() && startTimeOf(view.id) == view.startTime;
}

// The view is open whether or not the window manager can be asked.
void raise(const ViewProcess& view) {
    (void)kernel::Process::start("xdotool",
                                 {"search", "--onlyvisible", "--pid", std::to_string(view.id), "windowactivate"},
                                 {.discardOutput = true});
}

kernel::Result<kernel::Process> start(const ProgramDetails& program) {
    auto executable = kernel::findProgram(program.executable);
    if (!executable) return executable.error();

    std::vector<std::string> command;
    if (program.category != Category::WindowSystem) {
        command = kernel::splitWords(kernel::getEnvironment("PELORIN_TERMINAL").value_or("x-terminal-emulator -e"));
    }
    command.push_back(*executable);
    for (auto& word : kernel::splitWords(program.parameters, " ")) command.push_back(std::move(word));
    return kernel::Process::start(command.front(), {command.begin() + 1, command.end()});
}

}  // namespace

// The store stays locked until the process is on record, so a program that opens its own object starts no other.
Status openProgramView(const Record& object) {
    return changeStore([&](Store& store) -> Status {
        ViewProcess& view = store.views[object.handle];
        if (isAlive(view)) {
            raise(view);
            return {};
        }
        auto process = start(object.program);
        if (!process) return Failure::CannotStart;
        view = {process->id(), startTimeOf(process->id())};
        return {};
    });
}

}  // namespace shell
