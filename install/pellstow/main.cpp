#include "install/pellstow/creator.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

int main(int argc, char** argv) {
    return install::createDesktopObjects(kernel::argumentsOf(argc, argv), kernel::programDirectory());
}
