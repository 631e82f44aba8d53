#include "access/stream/output_file.h"

#include <utility>

#include "platform/kernel/bytes.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/path.h"

namespace www {
namespace {

constexpr size_t LARGE_PIECE = 16 * kernel::KIBIBYTE;

}  // namespace

OutputFile::OutputFile(kernel::File file, std::string target, std::string backup)
    : path_(file.path()), target_(std::move(target)), backup_(std::move(backup)), file_(std::move(file)) {
    if (isDraft()) kernel::removeAtExit(path_);
}

OutputFile::~OutputFile() {
    // A draft that was never committed is a partial copy. No failure may leave a destructor: what cannot be removed
    // stays behind.
    try {
        if (!target_.empty()) discard();
        close();
    } catch (...) {
    }
}

kernel::Result<kernel::File> OutputFile::draftFor(const std::string& target) {
    if (auto info = kernel::fileInfo(target); info && !info->isRegular) {
        return kernel::File::open(target, kernel::OpenMode::Write);
    }
    return kernel::File::createDraft(target);
}

bool OutputFile::commit() {
    if (!close()) return false;
    if (target_.empty()) return true;
    if (!backup_.empty() && kernel::fileExists(target_)) {
        kernel::copyFile(target_, backup_, kernel::IfExists::Replace);
    }
    if (!kernel::moveFile(path_, target_, kernel::IfExists::Replace)) {
        discard();
        return false;
    }
    kernel::keepAtExit(path_);
    path_ = std::exchange(target_, {});
    return true;
}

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
    if (isDraft()) kernel::keepAtExit(path_);
    target_.clear();
}

void OutputFile::writeThrough(std::string_view data) {
    if (!failed_ && !data.empty() && !file_.write(data)) failed_ = true;
}

void OutputFile::flush() {
    writeThrough(pending_);
    pending_.clear();
}

}  // namespace www
