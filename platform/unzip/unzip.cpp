#include "platform/unzip/unzip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/kernel/bytes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace unzip {
namespace {

constexpr mode_t DEFAULT_FILE_MODE = 0644;
constexpr mode_t DIRECTORY_MODE = 0755;
constexpr mode_t PERMISSION_BITS = 0777;  // set-id and sticky bits are never taken from an archive
constexpr unsigned UNIX_MODE_SHIFT = 16;
constexpr size_t COPY_BLOCK = 64 * kernel::KIBIBYTE;
constexpr int SKIP_ENTRY = 0;
constexpr std::string_view TEMPORARY_NAME = ".unzip-XXXXXX";

constexpr std::string_view ASK_TO_SKIP = "  Press OK to skip it, or Cancel to stop unpacking.";

struct Settings {
    WarningCallback warning;
    FileCallback reportFile;
    QuietCallback quiet;
    bool overwrite = false;
    std::string target = ".";
    std::string lockDirectory;
};

Settings settings;
FreeSpaceQuery freeSpaceQuery;
std::string lastFailure;

constexpr std::string_view LOCAL_HEADER_SIGNATURE = "PK\x03\x04";

std::optional<uint64_t> hostFreeSpace(const std::string& directory) {
    struct statvfs drive;
    if (::statvfs(directory.c_str(), &drive) != 0) return std::nullopt;
    return static_cast<uint64_t>(drive.f_bavail) * drive.f_frsize;
}

std::string systemError() {
    return std::strerror(errno);
}

// What is wrong with an entry that libzip cannot read, after "is damaged: ".
std::string_view damage(int error) {
    switch (error) {
        case ZIP_ER_CRC: return "its checksum does not match its data";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: return "its compressed data cannot be unpacked";
        case ZIP_ER_INCONS: return "it does not agree with the archive's directory";
        case ZIP_ER_EOF:
        case ZIP_ER_READ: return "the archive is cut short";
        default: break;
    }
    return "it cannot be read";
}

bool isDamage(int error) {
    return error == ZIP_ER_CRC || error == ZIP_ER_ZLIB || error == ZIP_ER_COMPRESSED_DATA || error == ZIP_ER_INCONS ||
           error == ZIP_ER_EOF;
}

bool startsAsArchive(const std::string& path) {
    std::array<char, LOCAL_HEADER_SIGNATURE.size()> start{};
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool read = ::read(file, start.data(), start.size()) == static_cast<ssize_t>(start.size());
    ::close(file);
    return read && std::string_view(start.data(), start.size()) == LOCAL_HEADER_SIGNATURE;
}

// Why libzip would not open an archive. One that starts as an archive but has no directory has lost its end.
std::string openFailure(const std::string& path, std::string_view spelled, int error) {
    switch (error) {
        case ZIP_ER_NOENT: return kernel::format("The archive \"%s\" does not exist.", spelled);
        case ZIP_ER_NOZIP:
            if (startsAsArchive(path))
                return kernel::format("The archive \"%s\" is cut short: its directory is missing.", spelled);
            return kernel::format("\"%s\" is not a zip archive.", spelled);
        case ZIP_ER_INCONS:
            return kernel::format("The archive \"%s\" is damaged: its directory does not agree with its entries.",
                                  spelled);
        default: break;
    }
    return kernel::format("The archive \"%s\" cannot be read.", spelled);
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct ListingCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Closes a descriptor and, unless it was kept, removes the file it was made for.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string directory) : path_(std::move(directory) + "/" + std::string(TEMPORARY_NAME)) {
        descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (descriptor_ >= 0 && !kept_) ::unlink(path_.c_str());
    }

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    bool moveTo(const std::string& path) {
        if (::close(std::exchange(descriptor_, -1)) != 0 || ::rename(path_.c_str(), path.c_str()) != 0) {
            ::unlink(path_.c_str());
            return false;
        }
        kept_ = true;
        return true;
    }

private:
    std::string path_;
    int descriptor_ = -1;
    bool kept_ = false;
};

bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::optional<std::string> realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool isInside(const std::string& path, const std::string& root) {
    return path == root || (path.starts_with(root) && (root.ends_with('/') || path[root.size()] == '/'));
}

// The names of an entry's path once "." and ".." are resolved, as the entry is then written; none when a ".." would
// climb above the target. "a/./b/../c.txt" is "a/c.txt".
std::optional<std::vector<std::string>> resolvedParts(std::string_view name) {
    std::vector<std::string> parts;
    for (auto& part : kernel::splitWords(name, kernel::PATH_SEPARATORS)) {
        if (part == ".") continue;
        if (part != "..") {
            parts.push_back(std::move(part));
        } else if (parts.empty()) {
            return std::nullopt;
        } else {
            parts.pop_back();
        }
    }
    return parts;
}

// Why an entry's name may not be unpacked, as the first half of the warning.
std::optional<std::string> refusal(std::string_view name, const std::optional<std::vector<std::string>>& parts) {
    if (!name.empty() && kernel::isSeparator(name.front()))
        return kernel::format("The archive entry \"%s\" has an absolute path.", name);
    if (name.size() >= 2 && name[1] == ':') return kernel::format("The archive entry \"%s\" names a drive.", name);
    if (!parts) return kernel::format("The archive entry \"%s\" leads out of the target directory.", name);
    for (const auto& part : *parts) {
        if (kernel::contains(part, ':')) return kernel::format("The archive entry \"%s\" names a drive.", name);
    }
    if (parts->empty()) return kernel::format("The archive entry \"%s\" has no name.", name);
    return std::nullopt;
}

class Unpacker {
public:
    Unpacker(zip_t* archive, std::string root, std::optional<struct stat> archiveFile)
        : archive_(archive), root_(std::move(root)), archiveFile_(archiveFile) {}

    int run() {
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        if (const int result = checkRoom(count); result != UNZIP_OK) return result;
        for (zip_int64_t index = 0; index < count; ++index) {
            const int result = unpackEntry(static_cast<zip_uint64_t>(index));
            if (result != UNZIP_OK && result_ == UNZIP_OK) {
                result_ = result;
                lastFailure = std::move(why_);
            }
            if (result == UNZIP_STOPPED || result == UNZIP_TOO_LARGE) return result;
        }
        return result_;
    }

private:
    // Records why the entry failed, which becomes UnzipFailure when it is the first.
    int fail(int result, std::string why) {
        why_ = std::move(why);
        return result;
    }

    // The warning callback decides: skip, or stop.
    int refuse(const std::string& why) {
        const int answer = settings.warning ? settings.warning(why + std::string(ASK_TO_SKIP)) : SKIP_ENTRY;
        return fail(answer == SKIP_ENTRY ? UNZIP_ENTRY_SKIPPED : UNZIP_STOPPED, why);
    }

    // Before anything is written: the files that the directory declares must fit in the target's free space.
    int checkRoom(zip_int64_t count) {
        uint64_t declared = 0;
        for (zip_int64_t index = 0; index < count; ++index) {
            zip_stat_t status;
            if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &status) != 0) continue;
            if (!(status.valid & ZIP_STAT_SIZE) ||
                (status.valid & ZIP_STAT_NAME && std::string_view(status.name).ends_with('/')))
                continue;
            declared = status.size > UINT64_MAX - declared ? UINT64_MAX : declared + status.size;
        }
        const auto available = freeSpaceQuery ? freeSpaceQuery(root_) : hostFreeSpace(root_);
        if (!available || declared <= *available) return UNZIP_OK;
        lastFailure = kernel::format("The archive unpacks to %d bytes, but \"%s\" has only %d bytes free.", declared,
                                     root_, *available);
        return UNZIP_NO_ROOM;
    }

    int unpackEntry(zip_uint64_t index) {
        zip_stat_t status;
        if (zip_stat_index(archive_, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME))
            return fail(UNZIP_NOT_AN_ARCHIVE,
                        kernel::format("The archive's directory is damaged at entry %d.", index + 1));
        const std::string name = status.name;
        const bool isDirectory = !name.empty() && kernel::isSeparator(name.back());
        const auto resolved = resolvedParts(name);
        if (auto why = refusal(name, resolved)) return refuse(*why);
        const std::vector<std::string>& parts = *resolved;

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive_, index, 0, &system, &attributes);
        const mode_t unixMode = system == ZIP_OPSYS_UNIX ? attributes >> UNIX_MODE_SHIFT : 0;
        if (S_ISLNK(unixMode)) return refuse(kernel::format("The archive entry \"%s\" is a link.", name));

        std::string directory = root_;
        const size_t directories = isDirectory ? parts.size() : parts.size() - 1;
        for (size_t depth = 0; depth < directories; ++depth) {
            if (int result = enter(directory, parts[depth], name); result != UNZIP_OK) return result;
        }
        if (isDirectory) return UNZIP_OK;

        if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE)
            return fail(UNZIP_UNSUPPORTED, kernel::format("The archive entry \"%s\" is encrypted.", name));
        if (!(status.valid & ZIP_STAT_COMP_METHOD) ||
            (status.comp_method != ZIP_CM_STORE && status.comp_method != ZIP_CM_DEFLATE))
            return fail(
                UNZIP_UNSUPPORTED,
                kernel::format("The archive entry \"%s\" is packed by a method that cannot be unpacked.", name));

        const std::string leaf = existingName(directory, parts.back()).value_or(parts.back());
        const std::string path = directory + "/" + leaf;
        struct stat existing;
        if (::lstat(path.c_str(), &existing) == 0) {
            if (archiveFile_ && existing.st_dev == archiveFile_->st_dev && existing.st_ino == archiveFile_->st_ino)
                return refuse(kernel::format("The archive entry \"%s\" would replace the archive itself.", name));
            if (S_ISDIR(existing.st_mode))
                return fail(UNZIP_WRITE_FAILED,
                            kernel::format("The archive entry \"%s\" would replace the folder \"%s\".", name, path));
            if (!settings.overwrite) return UNZIP_OK;
        }

        const mode_t permissions = unixMode & PERMISSION_BITS ? unixMode & PERMISSION_BITS : DEFAULT_FILE_MODE;
        const std::optional<time_t> modified =
            status.valid & ZIP_STAT_MTIME ? std::optional(status.mtime) : std::nullopt;
        const std::optional<zip_uint64_t> declared =
            status.valid & ZIP_STAT_SIZE ? std::optional(status.size) : std::nullopt;
        if (int result = write(index, name, directory, path, {permissions, modified, declared}); result != UNZIP_OK)
            return result;
        noteMade(directory, leaf);
        if (settings.reportFile) settings.reportFile(name);
        return UNZIP_OK;
    }

    // Steps into a directory below `directory`, making it when it is missing, and refuses to leave the target.
    int enter(std::string& directory, const std::string& part, const std::string& name) {
        const auto spelled = existingName(directory, part);
        const std::string next = directory + "/" + spelled.value_or(part);
        if (!spelled && ::mkdir(next.c_str(), DIRECTORY_MODE) != 0 && errno != EEXIST)
            return fail(UNZIP_WRITE_FAILED,
                        kernel::format("The folder \"%s\" could not be made: %s.", next, systemError()));
        if (!spelled) noteMade(directory, part);
        const auto resolved = realPath(next);
        if (!resolved)
            return fail(UNZIP_WRITE_FAILED,
                        kernel::format("The folder \"%s\" could not be read: %s.", next, systemError()));
        if (!isInside(*resolved, root_))
            return refuse(kernel::format(
                "The archive entry \"%s\" lies behind a link that leads out of the target directory.", name));
        struct stat status;
        if (::stat(resolved->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return fail(
                UNZIP_WRITE_FAILED,
                kernel::format("The archive entry \"%s\" needs the folder \"%s\", where a file is.", name, next));
        directory = *resolved;
        return UNZIP_OK;
    }

    struct FileTraits {
        mode_t permissions;
        std::optional<time_t> modified;
        std::optional<zip_uint64_t> declaredSize;
    };

    int write(zip_uint64_t index, const std::string& name, const std::string& directory, const std::string& path,
              const FileTraits& traits) {
        const auto damaged = [&](int error, int result) {
            return fail(result, kernel::format("The archive entry \"%s\" is damaged: %s.", name, damage(error)));
        };
        const auto unwritten = [&] {
            return fail(UNZIP_WRITE_FAILED,
                        kernel::format("The file \"%s\" could not be written: %s.", path, systemError()));
        };
        const Entry entry(zip_fopen_index(archive_, index, 0));
        if (!entry) return damaged(zip_error_code_zip(zip_get_error(archive_)), UNZIP_BAD_CRC);
        TemporaryFile temporary(directory);
        if (!temporary.isOpen()) return unwritten();
        std::vector<char> block(COPY_BLOCK);
        uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(entry.get(), block.data(), block.size());
            if (got < 0) {
                const int error = zip_error_code_zip(zip_file_get_error(entry.get()));
                return damaged(error, isDamage(error) ? UNZIP_BAD_CRC : UNZIP_WRITE_FAILED);
            }
            if (got == 0) break;
            written += static_cast<uint64_t>(got);
            // A small archive can unpack to far more than it says; the first byte too many stops it.
            if (traits.declaredSize && written > *traits.declaredSize)
                return fail(UNZIP_TOO_LARGE,
                            kernel::format("The archive entry \"%s\" unpacks to more than the %d bytes "
                                           "that the archive declares for it: the archive is damaged.",
                                           name, *traits.declaredSize));
            if (!writeAll(temporary.descriptor(), block.data(), static_cast<size_t>(got))) return unwritten();
        }
        if (::fchmod(temporary.descriptor(), traits.permissions) != 0) return unwritten();
        if (traits.modified) {
            const std::array<timespec, 2> times = {timespec{*traits.modified, 0}, timespec{*traits.modified, 0}};
            ::futimens(temporary.descriptor(), times.data());
        }
        return temporary.moveTo(path) ? UNZIP_OK : unwritten();
    }

    // The name that a directory already holds for `name`, as spelled or else ignoring case. Each directory is read
    // once, and what the unpacker makes is added, so that a large archive does not read its directories again and
    // again.
    std::optional<std::string> existingName(const std::string& directory, const std::string& name) {
        struct stat status;
        if (::lstat((directory + "/" + name).c_str(), &status) == 0) return name;
        auto [listing, isNew] = listings_.try_emplace(directory);
        if (isNew) {
            const std::unique_ptr<DIR, ListingCloser> entries(::opendir(directory.c_str()));
            while (const dirent* found = entries ? ::readdir(entries.get()) : nullptr) {
                listing->second.emplace(kernel::toLower(found->d_name), found->d_name);
            }
        }
        const auto found = listing->second.find(kernel::toLower(name));
        if (found == listing->second.end()) return std::nullopt;
        return found->second;
    }
    void noteMade(const std::string& directory, const std::string& name) {
        if (auto listing = listings_.find(directory); listing != listings_.end())
            listing->second.emplace(kernel::toLower(name), name);
    }

    zip_t* archive_;
    std::string root_;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> listings_;
    std::optional<struct stat> archiveFile_;
    int result_ = UNZIP_OK;
    std::string why_;
};

}  // namespace

void UnzipInit(WarningCallback warning, FileCallback reportFile, QuietCallback quiet) {
    settings.warning = std::move(warning);
    settings.reportFile = std::move(reportFile);
    settings.quiet = std::move(quiet);
}

int UnzipArgs(std::span<const std::string> arguments) {
    Settings parsed{settings.warning, settings.reportFile, settings.quiet};
    for (size_t at = 1; at < arguments.size(); ++at) {
        const std::string& option = arguments[at];
        const bool hasValue = at + 1 < arguments.size();
        if (option == "-o") {
            parsed.overwrite = true;
        } else if (option == "-i" && hasValue) {
            parsed.target = arguments[++at];
        } else if (option == "-l" && hasValue) {
            parsed.lockDirectory = arguments[++at];
        } else {
            return UNZIP_BAD_ARGUMENTS;
        }
    }
    settings = std::move(parsed);
    return 0;
}

void UnzipFreeSpaceQuery(FreeSpaceQuery query) {
    freeSpaceQuery = std::move(query);
}

const std::string& UnzipFailure() {
    return lastFailure;
}

int Unzip(std::string_view archive) {
    lastFailure.clear();
    const auto archivePath = kernel::hostPath(archive);
    const auto targetPath = kernel::hostPath(settings.target);
    const auto noTarget = [&] {
        lastFailure = kernel::format("The target directory \"%s\" cannot be made.", settings.target);
        return UNZIP_NO_TARGET;
    };
    if (!archivePath) {
        lastFailure = kernel::format("The archive \"%s\" cannot be reached.", archive);
        return UNZIP_NOT_AN_ARCHIVE;
    }
    if (!targetPath || !kernel::makeDirectories(*targetPath)) return noTarget();
    const auto root = realPath(*targetPath);
    if (!root) return noTarget();

    int error = 0;
    const Archive opened(zip_open(archivePath->c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!opened) {
        lastFailure = openFailure(*archivePath, archive, error);
        return UNZIP_NOT_AN_ARCHIVE;
    }
    struct stat archiveFile;
    const bool known = ::stat(archivePath->c_str(), &archiveFile) == 0;
    return Unpacker(opened.get(), *root, known ? std::optional(archiveFile) : std::nullopt).run();
}

}  // namespace unzip
