#include "install/tarvick/coexistence.h"

#include <algorithm>
#include <cstdlib>

#include "install/tarvick/file_lists.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"

namespace install {
namespace {

using kernel::joinPath;

constexpr std::string_view CURRENT_MARKER = "brantic.exe";
constexpr std::string_view TRANSPORT_MARKER = "krovstart.cmd";
constexpr std::string_view TCPIP_MARKER = "quendral.exe";

struct Installations {
    std::string current;
    std::string transport;
    std::vector<std::string> all;
};

// 1 when the first file is the later one, -1 when it is the earlier, 0 when they are as old or one is missing.
int DateCompare(std::string_view first, std::string_view second) {
    const auto a = kernel::fileInfo(first);
    const auto b = kernel::fileInfo(second);
    if (!a || !b) return 0;
    return (a->modified > b->modified) - (a->modified < b->modified);
}

// The directories above those of the search path that hold the file.
std::vector<std::string> installationsWith(std::string_view marker) {
    std::vector<std::string> found;
    for (const auto& directory : kernel::splitWords(kernel::toUpper(kernel::driveSearchPath()), ";")) {
        const std::string file = joinPath(directory, marker);
        if (kernel::hasDrive(file) && kernel::fileExists(file)) {
            found.push_back(kernel::directoryOf(kernel::directoryOf(file)));
        }
    }
    return found;
}

class Fixer {
public:
    explicit Fixer(kernel::File logFile) : log_(std::move(logFile)) {}

    int run();

private:
    void FINDOURDIRS();
    void FIXKROV();
    void FIXDIR(const std::string& directory);
    void refresh();
    void deleteAll(std::string_view step, const std::string& directory, std::span<const std::string_view> files);
    void deleteTransportDuplicates(const std::string& directory);
    void deleteIfInTransport(std::string_view missing, const std::string& file, std::string_view transportFile);
    void FORCECOPY(const std::string& source, const std::string& destination);
    void FORCEDELETE(const std::string& file);

    std::string archived(std::string_view file) const { return joinPath(joinPath(found_.current, "ARCHIVE"), file); }

    template <class... Arguments>
    void log(std::string_view pattern, const Arguments&... arguments) {
        if (!log_.write(kernel::format(pattern, arguments...))) failed_ = true;
    }

    kernel::File log_;
    Installations found_;
    bool failed_ = false;
};

int Fixer::run() {
    log("\nLog file for TARVICK.EXE ..... run time: %s\n", kernel::formatTime("%a %b %e %H:%M:%S %Y"));
    FINDOURDIRS();
    for (const auto& directory : found_.all) log("TCPDIR(s):%s \n", directory);
    if (!found_.all.empty()) {
        log("TARVICK processing files - fixkrov now....\n");
        FIXKROV();
        for (const auto& directory : found_.all) {
            log("TARVICK: processing files in <%s>...\n", directory);
            FIXDIR(directory);
        }
    }
    log("END TARVICK\n");
    return log_.close() && !failed_ ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Lists no installation unless the current one and the transport are both known.
void Fixer::FINDOURDIRS() {
    if (kernel::driveSearchPath().empty()) return log("FINDOURDIRS: PATH not found!\n");
    const auto current = installationsWith(CURRENT_MARKER);
    if (current.empty()) return log("FINDOURDIRS: brantic.exe not found!\n");
    const auto transport = installationsWith(TRANSPORT_MARKER);
    if (transport.empty()) return log("FINDOURDIRS: krovstart.cmd not found!\n");

    found_ = {current.front(), transport.front(), installationsWith(TCPIP_MARKER)};
    std::erase_if(found_.all, [](const std::string& directory) { return !kernel::isLocalDrive(directory.front()); });
}

void Fixer::FIXKROV() {
    for (auto file : TRANSPORT_COPY_FILES) {
        log("FIXKROV: ");
        FORCECOPY(archived(file), joinPath(found_.transport, file));
    }
    // In a shared directory the "duplicates" are the only copies.
    if (!kernel::isSameFile(found_.transport, found_.current)) deleteAll("FIXKROV", found_.transport, DUPLICATE_FILES);
}

void Fixer::FIXDIR(const std::string& directory) {
    if (kernel::isSameFile(directory, found_.current)) {
        log("FIXDIR: curdir is tcp30dir, update files\n");
        refresh();
    } else {
        log("FIXDIR: curdir not tcp30dir, delete dup files\n");
        deleteAll("FIXDIR", directory, DUPLICATE_FILES);
    }
    if (!kernel::isSameFile(directory, found_.transport)) deleteTransportDuplicates(directory);
    deleteAll("FIXDIR", directory, OBSOLETE_FILES);
}

void Fixer::refresh() {
    for (auto name : REFRESH_FILES) {
        const std::string file = joinPath(found_.current, name);
        if (DateCompare(file, archived(name)) != 0) {
            log("FIXDIR: ");
            FORCECOPY(archived(name), file);
        } else {
            log("FIXDIR: Files OK: %s %s, not copied\n", file, archived(name));
        }
    }
}

void Fixer::deleteAll(std::string_view step, const std::string& directory, std::span<const std::string_view> files) {
    for (auto file : files) {
        log("%s: ", step);
        FORCEDELETE(joinPath(directory, file));
    }
}

void Fixer::deleteTransportDuplicates(const std::string& directory) {
    log("FIXDIR: curdir is not krovdir, delete dup files\n");
    for (const auto& pair : DRIVER_PAIRS) {
        deleteIfInTransport("FIXDIR: Sys File %s not found in krov!, %s not deleted.\n",
                            joinPath(directory, pair.inTcpip), pair.inTransport);
    }
    for (auto file : TRANSPORT_DUPLICATE_FILES) {
        deleteIfInTransport("FIXDIR: File %s not found in krov!, %s not deleted.\n", joinPath(directory, file), file);
    }
}

void Fixer::deleteIfInTransport(std::string_view missing, const std::string& file, std::string_view transportFile) {
    const std::string twin = joinPath(found_.transport, transportFile);
    if (!kernel::fileExists(twin)) return log(missing, twin, file);
    log("FIXDIR: ");
    FORCEDELETE(file);
}

// The copy is renamed into place, which also works for a module that is in use.
void Fixer::FORCECOPY(const std::string& source, const std::string& destination) {
    log("FORCECOPY: Copy %s to %s\n", source, destination);
    if (DateCompare(source, destination) == 0) {
        return log("FORCECOPY: DateCompare is false, %s not copied to %s\n", source, destination);
    }
    auto copied = kernel::setReadOnly(destination, false);
    if (copied) copied = kernel::copyFile(source, destination, kernel::IfExists::Replace);
    if (copied) return;
    log("FORCECOPY: Copy to %s failed, rc = %d\n", destination, copied.error());
    failed_ = true;
}

void Fixer::FORCEDELETE(const std::string& file) {
    log("FORCEDELETE: Delete %s\n", file);
    if (!kernel::fileInfo(file)) return;
    auto removed = kernel::setReadOnly(file, false);
    if (removed) removed = kernel::removeFile(file);
    if (removed) return;
    log("FORCEDELETE: Delete %s failed, rc = %d\n", file, removed.error());
    failed_ = true;
}

struct Reason {
    kernel::Error error;
    std::string_view text;
};
constexpr Reason REASONS[] = {
    {kernel::Error::AccessDenied, "permission denied"},
    {kernel::Error::PathNotFound, "no such folder"},
    {kernel::Error::DiskFull, "the disk is full"},
};

std::string reasonOf(kernel::Error error) {
    const auto* known = kernel::findEntry(REASONS, error, &Reason::error);
    return known ? std::string(known->text) : kernel::format("rc = %d", static_cast<int>(error));
}

}  // namespace

int reconcileInstallations(std::string_view logPath) {
    auto log = kernel::File::open(logPath, kernel::OpenMode::Append);
    if (!log) {
        kernel::print("  TARVICK: Logfile open failed...\n");
        // The log has its place beside the program, and so a copy in a folder that the user may not write cannot run.
        kernel::printError(
            "tarvick: cannot append to %s (%s): run a copy of the suite whose bin folder you may write\n",
            kernel::hostPath(logPath).valueOr(std::string(logPath)), reasonOf(log.error()));
        return EXIT_NO_LOG;
    }
    return Fixer(std::move(*log)).run();
}

}  // namespace install
