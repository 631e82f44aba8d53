// The browser's entry: the window system, the command line, then the shell runs until every loader thread has ended.

#include <cstdlib>
#include <string>
#include <vector>

#include "browser/shell/shell.h"
#include "platform/kernel/exit_list.h"
#include "platform/window/system.h"

int main(int argc, char** argv) {
    ui::initialize("vantrel");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    browser::Shell shell(browser::ParseCmdLine(arguments));
    const int code = shell.run();
    kernel::exitProcess(code);
}
