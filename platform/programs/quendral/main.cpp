#include <cstdlib>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/system.h"
#include "platform/programs/quendral/host.h"
#include "platform/programs/quendral/libraries.h"
#include "platform/window/system.h"

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    const std::vector<std::string> arguments = kernel::argumentsOf(argc, argv);
    const bool debug = arguments == std::vector<std::string>{"-d"};
    if (!debug && !arguments.empty()) {
        kernel::printError("Usage: quendral [-d]\n  -d  append a trace to QUENDRAL.LOG in the current directory\n");
        return EXIT_FAILURE;
    }
    ui::initialize("quendral");
    const bool ran = quendral::runNotebook(quendral::PAGE_LIBRARIES, debug);
    ui::terminate();
    return ran ? EXIT_SUCCESS : EXIT_FAILURE;
}
