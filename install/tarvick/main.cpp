#include "install/tarvick/coexistence.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/path.h"

int main() {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    return install::reconcileInstallations(kernel::joinPath(kernel::programDirectory(), "tarvick.log"));
}
