#include "access/stream/output_file.h"

#include <utility>

#include "platform/kernel/bytes.h"

namespace www {
namespace {

constexpr size_t LARGE_PIECE = 16 * kernel::KIBIBYTE;

}  // namespace

void OutputFile::write(std::string_view data) {
    if (pending_.size() + data.size() >= LARGE_PIECE) flush();
    if (data.size() >= LARGE_PIECE) {
        writeThrough(data);
    } else {
        pending_ += data;
    }
}

bool OutputFile::close() {
    if (std::exchange(open_, false)) {
        flush();
        if (!file_.close()) failed_ = true;
    }
    return !failed_;
}

void OutputFile::discard() {
    pending_.clear();
    close();
    // The user may have chosen a device to save to.
    if (auto info = kernel::fileInfo(path_); info && info->isRegular) kernel::removeFile(path_);
}

void OutputFile::writeThrough(std::string_view data) {
    if (!failed_ && !data.empty() && !file_.write(data)) failed_ = true;
}

void OutputFile::flush() {
    writeThrough(pending_);
    pending_.clear();
}

}  // namespace www
