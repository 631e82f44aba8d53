#include "cfgpages/common/files/trace.h"

#include "platform/kernel/file.h"

namespace cfgpages {

void trace(std::string_view debugline) {
    if (!debug) return;
    auto debugfile = kernel::File::open("QUENDRAL.LOG", kernel::OpenMode::Append);
    if (debugfile) (void)debugfile->write(debugline);
}

}  // namespace cfgpages
