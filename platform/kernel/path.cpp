#include "platform/kernel/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/kernel/code_page.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

namespace fs = std::filesystem;

constexpr size_t DRIVE_LENGTH = 2;
// Version control keeps the starter tree's empty folders by this file.
constexpr std::string_view FOLDER_MARKER = ".keep";

bool exists(const std::string& host) {
    struct stat status;
    return ::lstat(host.c_str(), &status) == 0;
}

std::optional<std::string> setting(std::string_view name) {
    auto value = getEnvironment(name);
    return value && !value->empty() ? value : std::nullopt;
}

std::string absoluteFolder(const std::string& folder) {
    std::error_code ignored;
    return std::string(trimRight(fs::absolute(folder, ignored).lexically_normal().native(), "/"));
}

void copyStarterTree(const fs::path& to) {
    fs::path starter = shareDirectory() + "/drive";
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(starter, ignored)) {
        fs::path copy = to / entry.path().lexically_relative(starter);
        if (entry.is_directory(ignored)) {
            fs::create_directory(copy, ignored);
        } else if (copy.filename() != FOLDER_MARKER) {
            fs::copy_file(entry.path(), copy, ignored);
            fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, ignored);
        }
    }
}

// Built beside its place and renamed, so that programs which start together see all of it or none.
void layOutBootDrive(const std::string& root) {
    std::error_code ignored;
    fs::create_directories(fs::path(root).parent_path(), ignored);
    std::string draft = root + ".XXXXXX";
    if (!::mkdtemp(draft.data())) return;
    copyStarterTree(draft);
    if (::rename(draft.c_str(), root.c_str()) != 0) fs::remove_all(draft, ignored);
}

std::optional<std::string> bootDriveFolder() {
    if (auto root = setting("PELORIN_ROOT")) return root;
    if (auto data = setting("XDG_DATA_HOME")) return *data + "/pelorin/c";
    if (auto home = setting("HOME")) return *home + "/.local/share/pelorin/c";
    return std::nullopt;
}

std::optional<std::string> driveRoot(char letter) {
    letter = toUpper(letter);
    auto folder = letter == BOOT_DRIVE ? bootDriveFolder() : setting(std::string("PELORIN_DRIVE_") + letter);
    if (!folder) return std::nullopt;
    std::string root = absoluteFolder(*folder);
    if (letter == BOOT_DRIVE && !root.empty() && !exists(root)) layOutBootDrive(root);
    return root;
}

// `folder` is empty or ends in '/'. Of several names that differ only in case the smallest wins.
std::string spellingOnDisk(const std::string& folder, std::string name) {
    if (exists(folder + name)) return name;
    if (!isValidUtf8(name)) name = cp850ToUtf8(name);
    std::optional<std::string> best;
    std::error_code error;
    for (fs::directory_iterator entry(folder + ".", error), end; !error && entry != end; entry.increment(error)) {
        std::string candidate = entry->path().filename();
        if (candidate == name) return name;
        if (equalsIgnoreCase(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best.value_or(name);
}

std::string descend(std::string host, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        if (!host.empty() && !host.ends_with('/')) host += '/';
        host += spellingOnDisk(host, name);
    }
    return host;
}

std::vector<std::string> namesWithinDrive(std::string_view path) {
    std::vector<std::string> names;
    for (auto& name : splitWords(path, PATH_SEPARATORS)) {
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (name != ".") {
            names.push_back(std::move(name));
        }
    }
    return names;
}

size_t fileNameStart(std::string_view path) {
    size_t separator = path.find_last_of(PATH_SEPARATORS);
    if (separator != path.npos) return separator + 1;
    return hasDrive(path) ? DRIVE_LENGTH : 0;
}

}  // namespace

Result<std::string> hostPath(std::string_view path) {
    if (path.empty()) return Error::PathNotFound;
    if (contains(path, '\0')) return Error::InvalidName;
    if (!hasDrive(path) && !path.starts_with('\\')) {
        return descend(path.starts_with('/') ? "/" : "", splitWords(path, PATH_SEPARATORS));
    }
    auto root = driveRoot(hasDrive(path) ? path.front() : BOOT_DRIVE);
    if (!root) return Error::InvalidDrive;
    return descend(root->empty() ? "/" : *root, namesWithinDrive(path.substr(hasDrive(path) ? DRIVE_LENGTH : 0)));
}

std::optional<std::string> existingBootDrive() {
    auto folder = bootDriveFolder();
    if (!folder) return std::nullopt;
    std::string root = absoluteFolder(*folder);
    if (root.empty() || !exists(root)) return std::nullopt;
    return root;
}

bool hasDrive(std::string_view path) {
    return path.size() >= DRIVE_LENGTH && isAlpha(path[0]) && path[1] == ':';
}

bool isAbsolute(std::string_view path) {
    return hasDrive(path) || (!path.empty() && isSeparator(path.front()));
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !isSeparator(path.back())) path += path.starts_with('/') ? '/' : '\\';
    return path.append(name);
}

std::string fileName(std::string_view path) {
    return std::string(path.substr(fileNameStart(path)));
}

std::string directoryOf(std::string_view path) {
    auto directory = path.substr(0, fileNameStart(path));
    size_t rootLength = (hasDrive(path) ? DRIVE_LENGTH : 0) + 1;
    if (directory.size() > rootLength) directory.remove_suffix(1);
    return std::string(directory);
}

std::string extensionOf(std::string_view path) {
    std::string name = fileName(path);
    size_t dot = name.rfind('.');
    return dot == name.npos ? "" : name.substr(dot);
}

std::string currentDirectory() {
    std::error_code ignored;
    return fs::current_path(ignored);
}

Status setCurrentDirectory(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return host.error();
    if (::chdir(host->c_str()) != 0) return errno == ENOENT ? Error::PathNotFound : errorFromHost(errno);
    return {};
}

std::string programPath() {
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored);
}

static std::string suiteFolder(const char* name) {
    return fs::path(programPath()).parent_path().parent_path() / name;
}

std::string programDirectory() {
    return suiteFolder("bin");
}
std::string libraryDirectory() {
    return suiteFolder("lib");
}
std::string shareDirectory() {
    return suiteFolder("share");
}

std::string tempDirectory() {
    return setting("TMP").value_or("C:\\TMP");
}

}  // namespace kernel
