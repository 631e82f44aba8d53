// One run of the update retriever: the command line, the directory from the update server, the download, the
// unpacking and the install exit. It all runs on the worker thread, which blocks in network and file calls and asks
// the front end for every visible effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/net/socket.h"
#include "update/engine/front_end.h"
#include "update/engine/update_log.h"

namespace update {

inline constexpr uint16_t GOPHER_PORT = 77;
inline constexpr int RESULT_FAILED = -1;
inline constexpr std::string_view USAGE =
    "usage: update [-h host] [-l path] [-l1:filename] [-p port] [-s sel] [-t path]";

// Which closing message a run ends with.
enum class InstallStage {
    Nothing,
    Retrieved,
    // The unpacking failed and the user went on. Whatever the exit does, the package is not installed, and it is kept.
    NotWhollyUnpacked,
    Unpacked,
    // The user chose not to run the install exit; the package is kept for another try.
    ExitDeclined,
    Installed,
};

struct Options {
    std::string host;
    uint16_t port = GOPHER_PORT;
    std::string selector;
    std::string targetPath;
    std::string lockPath;
    std::optional<std::string> logFile;
};

// Reads the options over the defaults in `options`; false for a usage error.
bool ParseOptions(std::span<const std::string> arguments, Options& options);

// "C:\x", "\\x", "x:" and the like, or a host path.
bool IsValidPath(std::string_view path);

// What the exit's environment has in place of the program's own: TARGET_PATH, which replaces an inherited one.
using Environment = std::vector<std::pair<std::string, std::string>>;

enum class LineStatus { Line, End, Failed, Cancelled };

class Updater {
public:
    explicit Updater(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

    // The arguments after the program's name. The result is the exit code: 0, -1, or the install exit's.
    int UpdateMain(std::span<const std::string> arguments);

    // --- Reports. Texts from outside are always arguments, never patterns.

    template <class... Arguments>
    void UpdateError(std::string_view pattern, const Arguments&... arguments) {
        reportError(kernel::format(pattern, arguments...));
    }
    // 0 for OK, 1 for Cancel.
    template <class... Arguments>
    int UpdateWarning(std::string_view pattern, const Arguments&... arguments) {
        return reportWarning(kernel::format(pattern, arguments...));
    }
    template <class... Arguments>
    void ShowStatus(std::string_view pattern, const Arguments&... arguments) {
        const std::string text = kernel::format(pattern, arguments...);
        log_.LogLine(text);
        frontEnd_.ShowStatus(text);
    }
    template <class... Arguments>
    void LogLine(std::string_view pattern, const Arguments&... arguments) {
        log_.LogLine(kernel::format(pattern, arguments...));
    }
    void ShowErrorBox(std::string_view text) { frontEnd_.AskUser(BoxKind::Ok, "ERROR", text); }
    // ANSWER_OK or ANSWER_CANCEL.
    int ShowWarningBox(std::string_view text) { return frontEnd_.AskUser(BoxKind::OkCancel, "Warning", text); }
    void ShowInfoBox(std::string_view text) {
        log_.LogLine("INFORMATION: " + std::string(text));
        frontEnd_.AskUser(BoxKind::Ok, "Information", text);
    }
    void ShowClosingMessage(int result, const std::string& packageFile);

    // --- Start-up

    std::string DefaultLockPath() const;
    bool EnsureLockDirectory(std::string path);
    std::string FindTargetBySlipwait() const;

    // --- The Gopher client

    // None on failure, which has been reported.
    std::optional<net::Socket> ConnectToServer(std::string_view host, uint16_t port);
    bool SendLine(net::Socket& socket, std::string_view line);
    // The next line without its line end. A last line without one counts; reading fails on a receive error and on a
    // line that fills the whole buffer.
    LineStatus ReadLine(net::Socket& socket, std::string& line);
    // None when there is nothing to offer, or on failure.
    std::optional<PackageList> FetchDirectory(std::string_view host, uint16_t port, std::string_view selector);

    // --- Download, unpacking and the install exit

    int RetrievePackage(std::string& fileName, const PackageEntry& entry, bool& isArchive);
    kernel::Result<kernel::File> CreatePackageFile(std::string& fileName, bool isArchive);
    int ReceiveTextFile(kernel::File& file, net::Socket& socket, int64_t expectedSize);
    int ReceiveBinaryFile(kernel::File& file, net::Socket& socket, int64_t expectedSize);
    int PrepareUnpacker();
    int UnpackPackage(std::string_view displayText, const std::string& fileName);
    int InstallPackage(const PackageEntry& entry, const std::string& fileName);
    std::optional<Environment> BuildExitEnvironment();
    int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const Environment& environment);

    // --- State, for the window side and for tests

    Options& options() { return options_; }
    InstallStage stage() const { return stage_; }
    void setStage(InstallStage stage) { stage_ = stage; }
    UpdateLog& log() { return log_; }

private:
    static constexpr size_t LINE_BUFFER_SIZE = 4096;

    // The steps of a run; each gives 0 or the run's result.
    int prepareRun();
    int retrieveChosenPackage(std::string& packageFile);

    void reportError(const std::string& text);
    int reportWarning(const std::string& text);
    // Ends the target with a separator, which joins the package's names to it.
    std::string& target();
    // The host's answer to a wait for more data, with the user's cancel.
    net::Result<size_t> receive(net::Socket& socket, std::span<char> buffer);
    // The last report of a whole transfer, which puts the slider at its end.
    void reportComplete(int64_t received, int64_t expectedSize);
    int runInstallExit(const PackageEntry& entry);
    int installExit(const PackageEntry& entry, const std::string& exitFile, bool isScript,
                    const Environment& environment);

    FrontEnd& frontEnd_;
    UpdateLog log_;
    Options options_;
    InstallStage stage_ = InstallStage::Nothing;
    bool isShort_ = false;  // The user kept a file that came shorter than the directory announced.

    // The line reader: unread data lies between start and end, and a new connection empties it.
    std::array<char, LINE_BUFFER_SIZE> lineBuffer_{};
    size_t lineStart_ = 0;
    size_t lineEnd_ = 0;
};

}  // namespace update
