// Files and directories, by the paths of path.h. A file without its owner's write bit is read-only for everybody,
// root included: it cannot be written, replaced or removed. Any thread may call.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/bytes.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/result.h"

namespace kernel {

enum class OpenMode {
    Read,       // a regular file only, so that no device or pipe can hang the reader
    Write,      // created or emptied
    Append,     // created when missing
    CreateNew,  // fails with FileExists; only its owner may read it
};

// An open file, unbuffered and untranslated.
class File {
public:
    static Result<File> open(std::string_view path, OpenMode mode);
    // Creates "directory/prefixXXXXXXsuffix" exclusively, readable only by its owner.
    static Result<File> createTemporary(std::string_view directory, std::string_view prefix, std::string_view suffix);
    // Creates a draft of the file exclusively beside it, as ".NAME.PID-XXXXXX.draft", with the permissions that the
    // file has, or else the user's default ones. Until it is moved or removed, the next start of the program removes
    // it when this run is killed (removeIfAbandoned of exit_list.h).
    static Result<File> createDraft(std::string_view target);

    // The path as it was given or made up.
    const std::string& path() const { return path_; }
    const Handle& handle() const { return handle_; }

    // Fewer bytes than asked for only at the end of the file.
    Result<size_t> read(std::span<char> buffer);
    Status write(std::string_view data);
    Status write(ByteSpan data) { return write(asText(data)); }
    Status seek(uint64_t position);
    uint64_t size() const;
    // Reports what the destructor cannot.
    Status close();

private:
    File(Handle handle, std::string path) : handle_(std::move(handle)), path_(std::move(path)) {}

    Handle handle_;
    std::string path_;
};

Result<std::string> readFile(std::string_view path);
// The lines of a text file with CR LF or LF, without their ends.
Result<std::vector<std::string>> readLines(std::string_view path);
// Writes a draft beside the file (as File::createDraft names it) and renames, so that a failure or a crash leaves the
// old content. An old file's permissions
// are kept; a new one gets the user's default, or is its owner's alone when it is `secret`.
Status replaceFile(std::string_view path, std::string_view content, bool secret = false);
Status appendFile(std::string_view path, std::string_view content);

enum class IfExists { Fail, Replace };
// A copy has the permissions of its source, or those of a new file: what the file that it replaces had, else the
// user's default ones (a saved document, whose source is a temporary file of its owner's alone).
enum class Permissions { OfSource, OfNewFile };

// The copy keeps the time of the last change, and appears whole or not at all.
Status copyFile(std::string_view from, std::string_view to, IfExists ifExists,
                Permissions permissions = Permissions::OfSource);
Status moveFile(std::string_view from, std::string_view to, IfExists ifExists);
Status removeFile(std::string_view path);
Status setReadOnly(std::string_view path, bool readOnly);
Status setOwnerOnly(std::string_view path);
Status setExecutable(std::string_view path);
Status setModificationTime(std::string_view path, std::time_t time);

Status makeDirectory(std::string_view path);
// Makes the missing parents too; an existing directory is no error.
Status makeDirectories(std::string_view path);

struct FileInfo {
    std::string name;
    uint64_t size = 0;
    std::time_t modified = 0;
    bool isDirectory = false;
    bool isRegular = false;
    bool isReadOnly = false;
};

Result<FileInfo> fileInfo(std::string_view path);
// True for anything but a directory.
bool fileExists(std::string_view path);
bool directoryExists(std::string_view path);
bool isSameFile(std::string_view a, std::string_view b);

// '*' and '?', ignoring case; "*.*" matches every name.
bool matchesWildcard(std::string_view name, std::string_view pattern);
// The files and directories that match a path whose last name may hold wildcards, sorted, without "." and "..".
Result<std::vector<FileInfo>> findFiles(std::string_view pattern);

// Waits until no other thread or process holds the lock on the file's directory, and holds it until the handle closes.
// The directory is locked because replaceFile gives the file a new identity.
Result<Handle> lockDirectoryOf(std::string_view path);

}  // namespace kernel
