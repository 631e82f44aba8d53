#include "install/pellstow/creator.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    return install::createDesktopObjects(kernel::argumentsOf(argc, argv), kernel::programDirectory());
}
