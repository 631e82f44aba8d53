#include "platform/kernel/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

constexpr std::string_view PROGRAM_SUFFIX = ".exe";
constexpr int SIGNAL_EXIT_BASE = 128;

std::string withoutProgramSuffix(std::string_view name) {
    if (endsWithIgnoreCase(name, PROGRAM_SUFFIX)) name.remove_suffix(PROGRAM_SUFFIX.size());
    return std::string(name);
}

bool isRunnable(std::string_view path) {
    return fileExists(path) && ::access(hostPath(path).valueOr("").c_str(), X_OK) == 0;
}

std::vector<std::string> environmentWith(const StartOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    for (const auto& [name, value] : options.environment) {
        std::string prefix = name + '=';
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        entries.push_back(prefix + value);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What the child does to its files before the program starts.
class FileActions {
public:
    FileActions(const StartOptions& options, const std::string& directory) {
        ::posix_spawn_file_actions_init(&actions_);
        if (options.output) {
            ::posix_spawn_file_actions_adddup2(&actions_, options.output->handle().get(), STDOUT_FILENO);
        } else if (options.discardOutput) {
            ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (options.output || options.discardOutput) {
            ::posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        }
        if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    FileActions(const FileActions&) = delete;
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }

    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Leaves the child to be collected, so that its id stays ours until then.
void waitForEnd(int id) {
    siginfo_t ignored;
    while (::waitid(P_PID, id, &ignored, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

int collect(int id) {
    int status = 0;
    while (::waitpid(id, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) ? SIGNAL_EXIT_BASE + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

// A thread of its own watches each child, so that waiting for the child is waiting for an event.
struct Process::Child {
    int id = 0;
    std::mutex mutex;
    std::optional<int> exitCode;
    Event ended;

    void watch() {
        waitForEnd(id);
        std::scoped_lock lock(mutex);
        exitCode = collect(id);
        ended.post();
    }
};

std::string driveSearchPath() {
    return getEnvironment("PELORIN_PATH").value_or("C:\\TCPIP\\BIN");
}

std::vector<std::string> searchDirectories() {
    auto directories = splitWords(driveSearchPath(), ";");
    directories.push_back(programDirectory());
    for (auto& directory : splitWords(getEnvironment("PATH").value_or(""), ":")) {
        directories.push_back(std::move(directory));
    }
    return directories;
}

std::optional<std::string> searchPath(std::string_view name) {
    for (const auto& directory : searchDirectories()) {
        if (std::string path = joinPath(directory, name); fileExists(path)) return path;
        if (std::string path = joinPath(directory, withoutProgramSuffix(name)); isRunnable(path)) return path;
    }
    return std::nullopt;
}

Result<std::string> findProgram(std::string_view name) {
    bool isBare = fileName(name) == name;
    Error error = Error::FileNotFound;
    std::string stem = withoutProgramSuffix(name);
    for (const auto& directory : isBare ? searchDirectories() : std::vector<std::string>{""}) {
        for (const auto& spelling : {std::string(name), stem, stem + std::string(PROGRAM_SUFFIX)}) {
            std::string path = joinPath(directory, spelling);
            if (isRunnable(path)) return hostPath(isAbsolute(path) ? path : joinPath(currentDirectory(), path));
            if (fileExists(path)) error = Error::AccessDenied;
        }
    }
    return error;
}

Result<Process> Process::start(std::string_view program, const std::vector<std::string>& arguments,
                               const StartOptions& options) {
    auto path = findProgram(program);
    if (!path) return path.error();
    if (!options.directory.empty() && !directoryExists(options.directory)) return Error::PathNotFound;

    std::vector<std::string> words{*path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto environment = environmentWith(options);
    FileActions actions(options, hostPath(options.directory).valueOr(""));

    auto child = std::make_shared<Child>();
    int error = ::posix_spawn(&child->id, path->c_str(), actions.get(), nullptr, pointersTo(words).data(),
                              pointersTo(environment).data());
    if (error != 0) return errorFromHost(error);
    std::thread([child] { child->watch(); }).detach();
    return Process(std::move(child));
}

int Process::id() const {
    return child_->id;
}

std::optional<int> Process::wait(Milliseconds timeout, std::stop_token stop) {
    if (!child_->ended.wait(timeout, std::move(stop))) return std::nullopt;
    return child_->exitCode;
}

void Process::terminate() {
    std::scoped_lock lock(child_->mutex);
    if (!child_->exitCode) ::kill(child_->id, SIGTERM);
}

void adoptOrphans() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void waitForAllChildren() {
    while (::wait(nullptr) >= 0 || errno == EINTR) {
    }
}

int processId() {
    return ::getpid();
}

}  // namespace kernel
