#include "access/core/notices.h"

#include <cstdlib>

#include "platform/kernel/system.h"

namespace www {
namespace {

Notices* installed = nullptr;

}  // namespace

void setNotices(Notices* notices) {
    installed = notices;
}

Notices& notices() {
    if (!installed) {
        kernel::printError("A notice came before the program installed its notices.\n");
        std::abort();
    }
    return *installed;
}

}  // namespace www
