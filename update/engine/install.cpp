#include <numeric>

#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/unzip/unzip.h"
#include "update/engine/updater.h"

namespace update {
namespace {

constexpr std::string_view EXIT_NAME = "UPDINST";
constexpr std::string_view PROGRAM_SUFFIX = ".EXE";
constexpr std::string_view SCRIPT_SUFFIX = ".CMD";
constexpr std::string_view COMMAND_PROCESSOR = "CMD.EXE";
constexpr std::string_view RUN_SCRIPT = "/c";
constexpr std::string_view TARGET_VARIABLE = "TARGET_PATH";
constexpr int USER_STOPPED_UNZIP = 999;

int UnzipQuietCallback() {
    return 0;
}

}  // namespace

int Updater::PrepareUnpacker() {
    unzip::UnzipInit([this](std::string_view text) { return UpdateWarning("%s", text); },
                     [this](std::string_view name) {
                         LogLine("   %s", name);
                         frontEnd_.ReportUnpackedFile(name);
                     },
                     UnzipQuietCallback);
    const std::vector<std::string> arguments = {"unzip.dll", "-o", "-i", options_.targetPath, "-l", options_.lockPath};
    const int result = unzip::UnzipArgs(arguments);
    if (result != 0) UpdateError("Couldn't initialize unzip, rc = %d.", result);
    const std::string& directory = target();
    for (const auto suffix : {PROGRAM_SUFFIX, SCRIPT_SUFFIX}) {
        (void)kernel::removeFile(kernel::format("%s%s", directory, EXIT_NAME) + std::string(suffix));
    }
    return result;
}

int Updater::UnpackPackage(std::string_view displayText, const std::string& fileName) {
    frontEnd_.OpenUnpackDialog(displayText);
    ShowStatus("Unpacking...");
    const int result = unzip::Unzip(fileName);
    if (result == unzip::UNZIP_STOPPED) return USER_STOPPED_UNZIP;
    if (result == 0) return 0;
    const std::string& why = unzip::UnzipFailure();
    // A package that does not fit was left unwritten, and one that unpacks to more than it says cannot be trusted:
    // neither goes on to its exit.
    if (result == unzip::UNZIP_NO_ROOM || result == unzip::UNZIP_TOO_LARGE) {
        UpdateError("%s", why);
        return RESULT_FAILED;
    }
    // The question keeps its words; the reason goes to the dialog's status line and to the log.
    if (!why.empty()) ShowStatus("%s", why);
    const int answer = UpdateWarning(
        "\"%s\" did not unzip correctly (rc = %d).Do you wish to continue the installation?", fileName, -result);
    if (answer == ANSWER_OK) stage_ = InstallStage::NotWhollyUnpacked;
    return answer;
}

int Updater::InstallPackage(const PackageEntry& entry, const std::string& fileName) {
    if (int answer = UnpackPackage(entry.displayText, fileName); answer != 0) return answer;
    const int result = runInstallExit(entry);
    // The exit may have run on what was unpacked, but a package that did not unpack whole is no installed package.
    if (stage_ == InstallStage::NotWhollyUnpacked && result == 0) return RESULT_FAILED;
    return result;
}

int Updater::runInstallExit(const PackageEntry& entry) {
    // Without an environment no exit can run: the user is told to install the package by hand, and keeps it.
    const auto environment = BuildExitEnvironment();
    if (!environment) return 0;
    if (stage_ != InstallStage::NotWhollyUnpacked) stage_ = InstallStage::Unpacked;

    const std::string exitName = kernel::format("%s%s", target(), EXIT_NAME);
    if (const std::string program = exitName + std::string(PROGRAM_SUFFIX); kernel::fileExists(program))
        return installExit(entry, program, false, *environment);
    if (const std::string script = exitName + std::string(SCRIPT_SUFFIX); kernel::fileExists(script))
        return installExit(entry, script, true, *environment);
    return 0;
}

// The directory carries no digest and no signature, so only the user can vouch for the exit.
int Updater::installExit(const PackageEntry& entry, const std::string& exitFile, bool isScript,
                         const Environment& environment) {
    const auto path = kernel::hostPath(exitFile);
    if (!path) return RESULT_FAILED;
    if (UpdateWarning("The package \"%s\" from \"%s\" has the install program \"%s\", which will run with your "
                      "rights.  Nothing shows who made it.  Do you wish to run it?",
                      entry.displayText, entry.host, *path) != ANSWER_OK) {
        LogLine("The install program \"%s\" was not run: the user chose not to run it.", *path);
        if (stage_ != InstallStage::NotWhollyUnpacked) stage_ = InstallStage::ExitDeclined;
        return ANSWER_CANCEL;
    }
    int result = 0;
    if (isScript) {
        ShowStatus("Running the install script...");
        result = RunProgram(std::string(COMMAND_PROCESSOR), {std::string(RUN_SCRIPT), *path}, environment);
        if (result != 0) UpdateError("Unable to run the package's install script, rc = %d.", result);
    } else {
        // Archives seldom carry the execute bit.
        ShowStatus("Running the install program...");
        (void)kernel::setExecutable(*path);
        result = RunProgram(*path, {}, environment);
        if (result != 0) UpdateError("Unable to run the package's install program, rc = %d.", result);
    }
    if (result != 0) return result;
    if (stage_ != InstallStage::NotWhollyUnpacked) stage_ = InstallStage::Installed;
    (void)kernel::removeFile(*path);
    return 0;
}

std::optional<Environment> Updater::BuildExitEnvironment() {
    LogLine("   Creating the environment for the exits.");
    const auto strings = kernel::environmentStrings();
    const auto sizeOf = [](size_t sum, const std::string& entry) { return sum + entry.size() + 1; };
    const size_t size = std::accumulate(strings.begin(), strings.end(), size_t{0}, sizeOf);
    if (size == 0) {
        UpdateError("The current environment is malformed.");
        return std::nullopt;
    }
    auto directory = kernel::hostPath(target());
    if (!directory) {
        UpdateError("Unable to retrieve the current environment.");
        return std::nullopt;
    }
    if (!directory->ends_with('/')) *directory += '/';
    const std::string variable = std::string(TARGET_VARIABLE) + "=";
    const size_t inherited = std::accumulate(
        strings.begin(), strings.end(), size_t{0},
        [&](size_t sum, const std::string& entry) { return entry.starts_with(variable) ? sizeOf(sum, entry) : sum; });
    LogLine("      current env is %d bytes.", size);
    LogLine("      new environment is %d bytes.", size - inherited + variable.size() + directory->size() + 1);
    return Environment{{std::string(TARGET_VARIABLE), *directory}};
}

int Updater::RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const Environment& environment) {
    LogLine("Running \"%s\" with args \"%s\":", program, kernel::join(arguments, " "));
    const kernel::File* log = log_.LogFileHandle();
    const kernel::StartOptions options{.environment = environment, .output = log, .discardOutput = !log};
    auto process = kernel::Process::start(program, arguments, options);
    if (!process) {
        LogLine("DosExecPgm() failed, rc = %d.", process.error());
        return static_cast<int>(process.error());
    }
    const int code = process->wait();
    if (code != 0) LogLine("DosExecPgm() succeeded but rcode is %d.", code);
    return code;
}

}  // namespace update
