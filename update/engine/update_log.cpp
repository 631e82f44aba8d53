#include "update/engine/update_log.h"

#include "platform/kernel/format.h"

namespace update {

void UpdateLog::OpenUpdateLog(std::string_view fileName, std::span<const std::string> arguments) {
    auto opened = kernel::File::open(fileName, kernel::OpenMode::Write);
    if (!opened) return;
    file_.emplace(std::move(*opened));
    std::string header = kernel::format("========== UPDATE v%s ==========\n", VERSION) + "Command line:\n";
    for (const auto& argument : arguments) header += kernel::format("\t%s\n", argument);
    (void)file_->write(header + "\n");
}

void UpdateLog::LogLine(std::string_view text) {
    if (file_) (void)file_->write(std::string(text) + "\n");
}

}  // namespace update
