#include "platform/kernel/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/kernel/exit_list_hosts.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

namespace fs = std::filesystem;

constexpr mode_t OWNER_ONLY = 0600;
constexpr mode_t ANY_FILE = 0666;
constexpr mode_t ANY_DIRECTORY = 0777;
constexpr mode_t WRITE_BITS = 0222;
constexpr size_t BLOCK_SIZE = 64 * KIBIBYTE;

using HostStatus = struct stat;

std::optional<HostStatus> statusOf(const std::string& host) {
    HostStatus status;
    if (::stat(host.c_str(), &status) != 0) return std::nullopt;
    return status;
}

std::string parentOf(const std::string& host) {
    std::string parent = fs::path(host).parent_path();
    return parent.empty() ? "." : parent;
}

// The error of the call that has just failed. The host does not tell a missing file from a missing directory.
Error failureAt(const std::string& host) {
    Error error = errorFromHost(errno);
    return error == Error::FileNotFound && !statusOf(parentOf(host)) ? Error::PathNotFound : error;
}

bool isReadOnly(const HostStatus& status) {
    return !S_ISDIR(status.st_mode) && !(status.st_mode & S_IWUSR);
}

Result<std::string> writablePath(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return host;
    if (auto status = statusOf(*host); status && isReadOnly(*status)) return Error::AccessDenied;
    return host;
}

Status callOn(const Result<std::string>& host, const std::function<int(const char*)>& call) {
    if (!host) return host.error();
    if (call(host->c_str()) != 0) return failureAt(*host);
    return {};
}

Status changeMode(std::string_view path, mode_t set, mode_t clear) {
    return callOn(hostPath(path), [=](const char* host) {
        auto status = statusOf(host);
        return status ? ::chmod(host, (status->st_mode | set) & ~clear) : -1;
    });
}

Status writeAll(const Handle& handle, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(handle.get(), data.data(), data.size());
        if (written < 0 && errno != EINTR) return errorFromHost(errno);
        if (written > 0) data.remove_prefix(written);
    }
    return {};
}

Status forEachBlock(File& file, const std::function<Status(std::string_view)>& take) {
    std::vector<char> block(BLOCK_SIZE);
    for (;;) {
        auto count = file.read(block);
        if (!count) return count.error();
        if (auto taken = take({block.data(), *count}); !taken || *count < block.size()) return taken;
    }
}

std::string randomName() {
    constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t LENGTH = 6;
    thread_local std::minstd_rand random(std::random_device{}());
    std::string name(LENGTH, ' ');
    for (char& c : name) c = LETTERS[random() % LETTERS.size()];
    return name;
}

Status renameHost(const std::string& from, const std::string& to, IfExists ifExists) {
    unsigned flags = ifExists == IfExists::Fail ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return {};
    // Some file systems know no flags.
    if (errno == EINVAL && flags) return statusOf(to) ? Error::FileExists : renameHost(from, to, IfExists::Replace);
    return failureAt(to);
}

// Long enough for the mark of a draft, within the host's limit of a name.
constexpr size_t LONGEST_DRAFTED_NAME = 200;

std::string draftBeside(const std::string& directory, std::string_view name) {
    return joinPath(directory, ".") + std::string(name.substr(0, LONGEST_DRAFTED_NAME)) + draftMark(::getpid()) +
           randomName() + std::string(DRAFT_ENDING);
}

// Makes the draft exclusively, listed in the journal before it exists.
Handle openDraft(const std::string& host, int flags, mode_t mode) {
    announceHostDraft(host);
    Handle handle(::open(host.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    const int error = errno;
    if (handle) {
        removeHostIfAbandoned(host);
    } else {
        keepHostAtExit(host);
    }
    errno = error;
    return handle;
}

// Has `fill` write a draft beside the file, which then takes the file's place. A symbolic link keeps pointing at it.
Status writeWhole(std::string_view path, mode_t mode, IfExists ifExists,
                  const std::function<Status(const Handle&)>& fill) {
    auto host = ifExists == IfExists::Fail ? hostPath(path) : writablePath(path);
    if (!host) return host.error();
    auto old = statusOf(*host);
    if (old && ifExists == IfExists::Fail) return Error::FileExists;
    if (old && !S_ISREG(old->st_mode)) return Error::AccessDenied;
    std::error_code ignored;
    std::string target = old ? fs::canonical(*host, ignored).native() : *host;

    std::string draft = draftBeside(parentOf(target), fs::path(target).filename().native());
    Handle handle = openDraft(draft, O_WRONLY, mode);
    if (!handle) return failureAt(draft);
    if (old) ::fchmod(handle.get(), old->st_mode & (mode == OWNER_ONLY ? OWNER_ONLY : ALLPERMS));
    Status status = fill(handle);
    if (status && ::close(handle.release()) != 0) status = errorFromHost(errno);
    if (status) status = renameHost(draft, target, ifExists);
    if (!status) ::unlink(draft.c_str());
    keepHostAtExit(draft);
    return status;
}

FileInfo describe(const std::string& host, const HostStatus& status) {
    return {.name = fs::path(host).filename(),
            .size = static_cast<uint64_t>(status.st_size),
            .modified = status.st_mtime,
            .isDirectory = S_ISDIR(status.st_mode),
            .isRegular = S_ISREG(status.st_mode),
            .isReadOnly = isReadOnly(status)};
}

constexpr int hostFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::Read: return O_RDONLY | O_NONBLOCK;
        case OpenMode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
        case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
        case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

}  // namespace

Result<File> File::open(std::string_view path, OpenMode mode) {
    auto host = mode == OpenMode::Write || mode == OpenMode::Append ? writablePath(path) : hostPath(path);
    if (!host) return host.error();
    mode_t permissions = mode == OpenMode::CreateNew ? OWNER_ONLY : ANY_FILE;
    Handle handle(::open(host->c_str(), hostFlags(mode) | O_CLOEXEC | O_NOCTTY, permissions));
    if (!handle) return failureAt(*host);
    HostStatus status;
    if (mode == OpenMode::Read && (::fstat(handle.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
        return Error::AccessDenied;
    }
    return File(std::move(handle), std::string(path));
}

Result<File> File::createTemporary(std::string_view directory, std::string_view prefix, std::string_view suffix) {
    for (;;) {
        auto file = open(joinPath(directory, prefix).append(randomName()).append(suffix), OpenMode::CreateNew);
        if (!file.failedWith(Error::FileExists)) return file;
    }
}

Result<File> File::createDraft(std::string_view target) {
    auto host = hostPath(target);
    if (!host) return host.error();
    const auto old = statusOf(*host);
    const mode_t mode = old && S_ISREG(old->st_mode) ? old->st_mode & ACCESSPERMS : ANY_FILE;
    std::string directory = directoryOf(target);
    if (directory.empty()) directory = ".";
    for (;;) {
        std::string path = draftBeside(directory, fileName(target));
        auto draftHost = hostPath(path);
        if (!draftHost) return draftHost.error();
        Handle handle = openDraft(*draftHost, O_RDWR | O_NOCTTY, mode);
        if (!handle && errno == EEXIST) continue;
        if (!handle) return failureAt(*draftHost);
        // The user's mask does not take bits from a file that already had them.
        if (old) ::fchmod(handle.get(), mode);
        return File(std::move(handle), std::move(path));
    }
}

Result<size_t> File::read(std::span<char> buffer) {
    size_t total = 0;
    while (total < buffer.size()) {
        ssize_t count = ::read(handle_.get(), buffer.data() + total, buffer.size() - total);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) return errorFromHost(errno);
        if (count > 0) total += count;
    }
    return total;
}

Status File::write(std::string_view data) {
    return writeAll(handle_, data);
}

Status File::seek(uint64_t position) {
    if (::lseek(handle_.get(), static_cast<off_t>(position), SEEK_SET) < 0) return errorFromHost(errno);
    return {};
}

uint64_t File::size() const {
    HostStatus status;
    return ::fstat(handle_.get(), &status) == 0 ? status.st_size : 0;
}

Status File::close() {
    if (handle_ && ::close(handle_.release()) != 0) return errorFromHost(errno);
    return {};
}

Result<std::string> readFile(std::string_view path) {
    auto file = File::open(path, OpenMode::Read);
    if (!file) return file.error();
    std::string content;
    content.reserve(file->size());
    Status status = forEachBlock(*file, [&](std::string_view block) {
        content += block;
        return Status{};
    });
    if (!status) return status.error();
    return content;
}

Result<std::vector<std::string>> readLines(std::string_view path) {
    auto content = readFile(path);
    if (!content) return content.error();
    return splitLines(*content);
}

Status replaceFile(std::string_view path, std::string_view content, bool secret) {
    return writeWhole(path, secret ? OWNER_ONLY : ANY_FILE, IfExists::Replace,
                      [&](const Handle& draft) { return writeAll(draft, content); });
}

Status appendFile(std::string_view path, std::string_view content) {
    auto file = File::open(path, OpenMode::Append);
    if (!file) return file.error();
    Status written = file->write(content);
    return written ? file->close() : written;
}

Status copyFile(std::string_view from, std::string_view to, IfExists ifExists, Permissions permissions) {
    auto source = File::open(from, OpenMode::Read);
    if (!source) return source.error();
    HostStatus status;
    if (::fstat(source->handle().get(), &status) != 0) return errorFromHost(errno);
    const mode_t mode = permissions == Permissions::OfNewFile ? ANY_FILE : (status.st_mode & ACCESSPERMS) | OWNER_ONLY;
    return writeWhole(to, mode, ifExists, [&](const Handle& draft) {
        Status copied = forEachBlock(*source, [&](std::string_view block) { return writeAll(draft, block); });
        const timespec times[] = {status.st_atim, status.st_mtim};
        ::futimens(draft.get(), times);
        return copied;
    });
}

Status moveFile(std::string_view from, std::string_view to, IfExists ifExists) {
    auto source = hostPath(from);
    auto target = ifExists == IfExists::Fail ? hostPath(to) : writablePath(to);
    if (!source || !target) return source ? target.error() : source.error();
    auto file = statusOf(*source);
    if (!file) return failureAt(*source);
    auto folder = statusOf(parentOf(*target));
    Status moved;
    if (!folder || folder->st_dev == file->st_dev) {
        moved = renameHost(*source, *target, ifExists);
    } else {
        moved = copyFile(from, to, ifExists);
        if (moved) moved = callOn(source, ::unlink);
    }
    if (moved) keepHostAtExit(*source);
    return moved;
}

Status removeFile(std::string_view path) {
    auto host = writablePath(path);
    Status removed = callOn(host, ::unlink);
    if (removed) keepHostAtExit(*host);
    return removed;
}

Status setReadOnly(std::string_view path, bool readOnly) {
    return readOnly ? changeMode(path, 0, WRITE_BITS) : changeMode(path, S_IWUSR, 0);
}

Status setOwnerOnly(std::string_view path) {
    return changeMode(path, 0, S_IRWXG | S_IRWXO);
}

Status setExecutable(std::string_view path) {
    return changeMode(path, S_IXUSR, 0);
}

Status setModificationTime(std::string_view path, std::time_t time) {
    const timespec times[] = {{.tv_nsec = UTIME_OMIT}, {.tv_sec = time}};
    return callOn(hostPath(path), [&](const char* host) { return ::utimensat(AT_FDCWD, host, times, 0); });
}

Status makeDirectory(std::string_view path) {
    return callOn(hostPath(path), [](const char* host) { return ::mkdir(host, ANY_DIRECTORY); });
}

Status makeDirectories(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return host.error();
    std::error_code error;
    fs::create_directories(*host, error);
    if (error) return errorFromHost(error.value());
    return {};
}

Result<FileInfo> fileInfo(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return host.error();
    auto status = statusOf(*host);
    if (!status) return failureAt(*host);
    return describe(*host, *status);
}

bool fileExists(std::string_view path) {
    auto info = fileInfo(path);
    return info && !info->isDirectory;
}

bool directoryExists(std::string_view path) {
    auto info = fileInfo(path);
    return info && info->isDirectory;
}

bool isSameFile(std::string_view a, std::string_view b) {
    std::error_code ignored;
    return fs::equivalent(hostPath(a).valueOr(""), hostPath(b).valueOr(""), ignored);
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    if (pattern.ends_with(".*") && matchesWildcard(name, pattern.substr(0, pattern.size() - 2))) return true;
    // On a mismatch the latest '*' takes one more character.
    size_t at = 0, next = 0, afterStar = pattern.npos, starTook = 0;
    while (at < name.size()) {
        if (next < pattern.size() && pattern[next] == '*') {
            afterStar = ++next;
            starTook = at;
        } else if (next < pattern.size() && (pattern[next] == '?' || toLower(pattern[next]) == toLower(name[at]))) {
            ++next;
            ++at;
        } else if (afterStar != pattern.npos) {
            next = afterStar;
            at = ++starTook;
        } else {
            return false;
        }
    }
    return trimLeft(pattern.substr(next), "*").empty();
}

Result<std::vector<FileInfo>> findFiles(std::string_view pattern) {
    auto folder = hostPath(joinPath(directoryOf(pattern), "."));
    if (!folder) return folder.error();
    std::string wanted = fileName(pattern);
    std::vector<FileInfo> found;
    std::error_code error;
    for (fs::directory_iterator entry(*folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!matchesWildcard(entry->path().filename().native(), wanted)) continue;
        if (auto status = statusOf(entry->path())) found.push_back(describe(entry->path(), *status));
    }
    if (error) return error.value() == ENOENT ? Error::PathNotFound : errorFromHost(error.value());
    std::ranges::sort(found, {}, &FileInfo::name);
    return found;
}

Result<Handle> lockDirectoryOf(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return host.error();
    Handle folder(::open(parentOf(*host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return failureAt(*host);
    while (::flock(folder.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return errorFromHost(errno);
    }
    return folder;
}

}  // namespace kernel
