// The optional log of a run. Each line reaches the file at once, so that an install exit's output, which goes to the
// same file, falls in its place.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/kernel/file.h"

namespace update {

inline constexpr std::string_view VERSION = "0.1";

class UpdateLog {
public:
    // A file that cannot be opened means no log.
    void OpenUpdateLog(std::string_view fileName, std::span<const std::string> arguments);
    void LogLine(std::string_view text);
    // The open log, for a child's output.
    const kernel::File* LogFileHandle() const { return file_ ? &*file_ : nullptr; }
    void CloseUpdateLog() { file_.reset(); }

private:
    std::optional<kernel::File> file_;
};

}  // namespace update
