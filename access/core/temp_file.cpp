#include "access/core/temp_file.h"

#include "platform/kernel/exit_list.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"

namespace www {

kernel::Result<kernel::File> HTTempFileName(std::string_view suffix) {
    constexpr size_t LONGEST_ENDING = 4;
    // A host path, because outside programs are given the name.
    auto directory = kernel::hostPath(kernel::tempDirectory());
    if (!directory) return directory.error();
    if (const kernel::Status made = kernel::makeDirectories(*directory); !made) return made.error();
    auto file =
        kernel::File::createTemporary(*directory, "www", suffix.empty() ? ".tmp" : suffix.substr(0, LONGEST_ENDING));
    if (file) kernel::removeAtExit(file->path());
    return file;
}

void HTTempFileFailed(HTRequest& request, kernel::Error error, int whenNoNameIsFree) {
    request.messageId = error == kernel::Error::FileExists ? whenNoNameIsFree : MSG_CANNOT_OPEN_TEMPORARY;
    const std::string folder = kernel::tempDirectory();
    const auto found = kernel::fileInfo(folder);
    if (!found || !found->isDirectory) {
        request.messageDetail = kernel::format("The folder %s is missing and cannot be made.", folder);
    }
}

}  // namespace www
