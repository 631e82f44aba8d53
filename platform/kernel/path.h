// Paths as the suite writes them, and the one rule that turns them into the host's.
//
// Both '\' and '/' separate. "/x" is a host path; "C:\x" and "\x" lie on the boot drive, the folder $PELORIN_ROOT, and
// "D:\x" in $PELORIN_DRIVE_D; anything else starts at the current directory. ".." never leaves a drive. A name that
// does not exist as spelled is looked up ignoring case. A name that is not UTF-8 is taken as code page 850.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/result.h"

namespace kernel {

inline constexpr char BOOT_DRIVE = 'C';
inline constexpr std::string_view PATH_SEPARATORS = "\\/";

// The first use of a boot drive that does not exist yet lays out the starter tree.
Result<std::string> hostPath(std::string_view path);
// The host folder of the boot drive when it exists; this never lays it out.
std::optional<std::string> existingBootDrive();

// These work on the text alone.
constexpr bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
bool hasDrive(std::string_view path);
bool isAbsolute(std::string_view path);
// Joins with '/' after a host path and with '\' otherwise, unless the directory ends in a separator.
std::string joinPath(std::string_view directory, std::string_view name);
std::string fileName(std::string_view path);
// Without the last separator, except for a root; empty for a bare name.
std::string directoryOf(std::string_view path);
// With its dot; empty when the file name has none.
std::string extensionOf(std::string_view path);

// These give host paths.
std::string currentDirectory();
Status setCurrentDirectory(std::string_view path);
std::string programPath();
// The suite's bin/, lib/ and share/, found from the running program's own path.
std::string programDirectory();
std::string libraryDirectory();
std::string shareDirectory();

// $TMP as it stands, else the boot drive's own folder.
std::string tempDirectory();

}  // namespace kernel
