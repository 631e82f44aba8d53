#include "access/core/temp_file.h"

#include "platform/kernel/exit_list.h"
#include "platform/kernel/path.h"

namespace www {

kernel::Result<kernel::File> HTTempFileName(std::string_view suffix) {
    constexpr size_t LONGEST_ENDING = 4;
    // A host path, because outside programs are given the name.
    auto directory = kernel::hostPath(kernel::tempDirectory());
    if (!directory) return directory.error();
    auto file =
        kernel::File::createTemporary(*directory, "www", suffix.empty() ? ".tmp" : suffix.substr(0, LONGEST_ENDING));
    if (file) kernel::removeAtExit(file->path());
    return file;
}

}  // namespace www
