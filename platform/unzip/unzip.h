// UNZIP: unpacks a zip archive into a target directory and writes nothing outside it. The calling thread does the
// work and runs the callbacks; the settings are the process's own, one set at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace unzip {

// Asked about an entry that cannot be unpacked safely: 0 skips it, 1 stops the unpacking.
using WarningCallback = std::function<int(std::string_view text)>;
// Told the name of each file as the archive spells it, once the file is in place.
using FileCallback = std::function<void(std::string_view name)>;
// Kept for callers that pass one; nothing asks it anything.
using QuietCallback = std::function<int()>;

// The results of Unzip. A caller shows the negated value.
enum Result : int {
    UNZIP_OK = 0,
    UNZIP_NOT_AN_ARCHIVE = -1,
    UNZIP_BAD_CRC = -2,      // or damaged compressed data
    UNZIP_UNSUPPORTED = -3,  // a method other than stored and deflated, or encryption
    UNZIP_WRITE_FAILED = -4,
    UNZIP_ENTRY_SKIPPED = -5,  // an entry that the warning callback skipped
    UNZIP_NO_TARGET = -6,      // the target directory cannot be made or read
    UNZIP_TOO_LARGE = -7,      // an entry unpacked to more than the archive declared; nothing after it was unpacked
    UNZIP_NO_ROOM = -8,        // the declared sizes exceed the free space of the target; nothing was unpacked
    UNZIP_STOPPED = -999,
};

// UnzipArgs answers this for an option that it does not know or that lacks its value.
inline constexpr int UNZIP_BAD_ARGUMENTS = 1;

void UnzipInit(WarningCallback warning, FileCallback reportFile, QuietCallback quiet);

// The first argument names the caller. "-o" overwrites existing files, "-i DIR" is the target (by default the current
// directory), "-l DIR" a lock directory. The strings are copied.
int UnzipArgs(std::span<const std::string> arguments);

// The bytes that the file system holding a host directory has free for the user; none when that cannot be told.
using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& directory)>;
// Replaces the host's answer, as tests do; an empty query puts it back.
void UnzipFreeSpaceQuery(FreeSpaceQuery query);

// Unpacks every stored or deflated entry, keeping times and execute bits. A file is written beside its final name and
// renamed, so a bad entry leaves the old file and a running program can be replaced. A name that differs from an
// existing one only in case is that file. Nothing is written when the sizes that the archive's directory declares
// add up to more than the target's free space. An entry that fails does not stop the others, except one that unpacks
// to more than it declared; the first failure is the result.
int Unzip(std::string_view archive);

// Why the last Unzip failed, as a sentence that names the entry or the sizes; empty after a success.
const std::string& UnzipFailure();

}  // namespace unzip
