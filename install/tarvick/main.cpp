#include "install/tarvick/coexistence.h"
#include "platform/kernel/path.h"

int main() {
    return install::reconcileInstallations(kernel::joinPath(kernel::programDirectory(), "tarvick.log"));
}
