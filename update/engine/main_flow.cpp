#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "update/engine/updater.h"

namespace update {
namespace {

constexpr std::string_view LOCK_DIRECTORY = ":\\LANLK";
constexpr std::string_view SLIPWAIT = "SLIPWAIT.EXE";
constexpr std::string_view LOG_OPTION = "l1:";
constexpr size_t SHORTEST_PATH = 3;

constexpr std::string_view EXIT_FAILED =
    "The package was retrieved and unpacked, but its install program failed.  You will get more information about "
    "the problem by running UPDATE with the /l1: parameter.";
constexpr std::string_view NOT_UNPACKED =
    "The package was retrieved to \"%s\", but it could not be unpacked.  You may wish to delete this file.";
constexpr std::string_view NOTHING_RETRIEVED =
    "No package was retrieved.  If there was an error, please correct it and run UPDATE again.";
constexpr std::string_view NOT_WHOLLY_UNPACKED =
    "The package was retrieved to \"%s\", but it did not unpack correctly, so it was not installed correctly.  The "
    "file is kept so that the installation can be tried again.";
constexpr std::string_view EXIT_DECLINED =
    "The package was retrieved to \"%s\" and unpacked, but its install program was not run, as you chose.  The file "
    "is kept so that the installation can be tried again.";
constexpr std::string_view INSTALLED =
    "The package was retrieved and installed correctly.  You should reboot your system because your configuration "
    "may have been changed.";
constexpr std::string_view RETRIEVED =
    "The package was retrieved correctly to \"%s\".  To use this package, you will need to manually install it.";
constexpr std::string_view RETRIEVED_SHORT =
    "The package was retrieved to \"%s\", but it is shorter than the server's directory announced.  To use this "
    "package, you will need to manually install it.";

bool isOptionStart(char c) {
    return c == '-' || c == '/';
}

}  // namespace

bool ParseOptions(std::span<const std::string> arguments, Options& options) {
    for (size_t at = 0; at < arguments.size() && !arguments[at].empty() && isOptionStart(arguments[at][0]); ++at) {
        const std::string_view option = std::string_view(arguments[at]).substr(1);
        if (option.starts_with(LOG_OPTION)) {
            options.logFile = std::string(option.substr(LOG_OPTION.size()));
            continue;
        }
        if (option.size() != 1 || at + 1 >= arguments.size()) return false;
        const std::string& value = arguments[++at];
        switch (option[0]) {
            case 'h': options.host = value; break;
            case 's': options.selector = value; break;
            case 't': options.targetPath = value; break;
            case 'l': options.lockPath = value; break;
            case 'p': {
                const auto port = kernel::parseNumber<uint16_t>(value);
                if (!port || *port == 0) return false;
                options.port = *port;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool IsValidPath(std::string_view path) {
    if (!path.empty() && path.front() == '/') return true;
    return path.size() >= SHORTEST_PATH && (path[1] == ':' || path[2] == '\\');
}

int Updater::UpdateMain(std::span<const std::string> arguments) {
    options_.lockPath = DefaultLockPath();
    const bool parsed = ParseOptions(arguments, options_);
    if (options_.logFile) log_.OpenUpdateLog(*options_.logFile, arguments);
    if (!parsed) {
        UpdateError("%s", USAGE);
        return RESULT_FAILED;
    }

    std::string packageFile;
    int result = prepareRun();
    if (result == 0) result = retrieveChosenPackage(packageFile);

    ShowClosingMessage(result, packageFile);
    LogLine("UPDATE terminating, rc = %d.", result);
    log_.CloseUpdateLog();
    return result;
}

// The server, the lock and target directories and the unpacker, each checked before anything is fetched.
int Updater::prepareRun() {
    if (options_.host.empty()) {
        UpdateError("You must specify a host to connect to.");
        return RESULT_FAILED;
    }
    if (options_.lockPath.empty()) {
        UpdateError("The locked files path is undefined.");
        return RESULT_FAILED;
    }
    if (!EnsureLockDirectory(options_.lockPath)) return RESULT_FAILED;
    LogLine("  lock path = \"%s\"", options_.lockPath);

    if (options_.targetPath.empty()) options_.targetPath = FindTargetBySlipwait();
    if (options_.targetPath.empty()) {
        auto entered = frontEnd_.AskTargetDirectory();
        if (!entered) return RESULT_FAILED;
        options_.targetPath = std::move(*entered);
    }
    LogLine("  target path = \"%s\"", options_.targetPath);
    return PrepareUnpacker();
}

int Updater::retrieveChosenPackage(std::string& packageFile) {
    const auto list = FetchDirectory(options_.host, options_.port, options_.selector);
    if (!list) return RESULT_FAILED;
    frontEnd_.FillPackageList(*list);
    ShowStatus("Select package then press Install button.");
    const PackageEntry* entry = PackageAt(*list, frontEnd_.WaitForInstall(options_.targetPath));
    if (!entry) return RESULT_FAILED;
    bool isArchive = false;
    if (RetrievePackage(packageFile, *entry, isArchive) != 0) return RESULT_FAILED;
    return isArchive ? InstallPackage(*entry, packageFile) : 0;
}

std::string Updater::DefaultLockPath() const {
    return std::string(1, kernel::BOOT_DRIVE) + std::string(LOCK_DIRECTORY);
}

bool Updater::EnsureLockDirectory(std::string path) {
    if (path.size() > 1 && kernel::isSeparator(path.back())) path.pop_back();
    if (kernel::directoryExists(path)) return true;
    if (kernel::fileExists(path)) {
        UpdateError("The path \"%s\" exists and is not a directory.", path);
        return false;
    }
    if (auto made = kernel::makeDirectory(path); !made) {
        UpdateError("Unable to create directory, rc = %d.", made.error());
        return false;
    }
    return true;
}

std::string Updater::FindTargetBySlipwait() const {
    const auto found = kernel::searchPath(SLIPWAIT);
    if (!found) return {};
    const size_t last = found->find_last_of(kernel::PATH_SEPARATORS);
    if (last == std::string::npos || last == 0) return {};
    const size_t secondLast = found->find_last_of(kernel::PATH_SEPARATORS, last - 1);
    if (secondLast == std::string::npos) return {};
    return found->substr(0, secondLast);
}

void Updater::ShowClosingMessage(int result, const std::string& packageFile) {
    const bool unpacked = stage_ == InstallStage::Unpacked || stage_ == InstallStage::Installed;
    bool keep = false;
    std::string text;
    if (stage_ == InstallStage::NotWhollyUnpacked || stage_ == InstallStage::ExitDeclined) {
        text = kernel::format(stage_ == InstallStage::ExitDeclined ? EXIT_DECLINED : NOT_WHOLLY_UNPACKED, packageFile);
        keep = true;
    } else if (result != 0 && unpacked) {
        text = EXIT_FAILED;
    } else if (result != 0 && stage_ == InstallStage::Retrieved) {
        text = kernel::format(NOT_UNPACKED, packageFile);
        keep = true;
    } else if (result != 0) {
        text = NOTHING_RETRIEVED;
    } else if (unpacked) {
        text = INSTALLED;
    } else {
        text = kernel::format(isShort_ ? RETRIEVED_SHORT : RETRIEVED, packageFile);
        keep = true;
    }
    if (!keep && !packageFile.empty()) (void)kernel::removeFile(packageFile);
    ShowInfoBox(text);
}

void Updater::reportError(const std::string& text) {
    log_.LogLine("ERROR: " + text);
    ShowErrorBox(text);
}

int Updater::reportWarning(const std::string& text) {
    log_.LogLine("WARNING: " + text);
    return ShowWarningBox(text);
}

std::string& Updater::target() {
    std::string& path = options_.targetPath;
    // A host path goes on with the host's separator, as kernel::joinPath does.
    if (path.empty() || !kernel::isSeparator(path.back())) path += path.starts_with('/') ? '/' : '\\';
    return path;
}

}  // namespace update
