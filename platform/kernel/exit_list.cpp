#include "platform/kernel/exit_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/exit_list_hosts.h"
#include "platform/kernel/path.h"

namespace kernel {
namespace {

constexpr std::string_view JOURNAL_DIRECTORY = "C:\\.leftovers";
constexpr mode_t OWNER_ONLY_DIRECTORY = 0700;
constexpr mode_t OWNER_ONLY_FILE = 0600;
constexpr char LISTED = '+';
constexpr char LET_GO = '-';
constexpr char ANNOUNCED = '?';
// Enough of /proc/PID/stat for the state that follows the name, which the host cuts at 15 characters.
constexpr size_t PROCESS_STATUS_SIZE = 64;
constexpr char ZOMBIE = 'Z';
constexpr char DEAD = 'X';

// A file as it was when it was listed: another one that takes its name later is no leftover.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& host) {
    struct stat status;
    if (::lstat(host.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

bool isDraftOf(const std::string& host, pid_t owner) {
    const std::string_view name = std::string_view(host).substr(host.rfind('/') + 1);
    return name.starts_with('.') && name.ends_with(DRAFT_ENDING) &&
           name.find(draftMark(owner)) != std::string_view::npos;
}

// "C:\.leftovers\PROGRAM.PID", with a line "+ DEVICE INODE PATH" for each file listed, "? PATH" for each draft about
// to be made and "- PATH" for each let go. It exists while it lists a file, and stays only when the run ends without
// removing them.
struct Journal {
    pid_t owner = 0;
    std::string path;
    int handle = -1;
    std::vector<std::string> listed;
    // Drafts listed by name only, while they are being made.
    std::vector<std::string> announced;

    // One write, so that a kill leaves whole lines.
    void write(const std::string& line) const {
        if (handle >= 0) (void)::write(handle, line.data(), line.size());
    }

    bool open() {
        if (owner != ::getpid()) {
            // A child made by fork keeps a journal of its own.
            owner = ::getpid();
            handle = -1;
            listed.clear();
            announced.clear();
        }
        if (handle >= 0) return true;
        // A program that has not used its drive yet does not lay it out for this.
        if (!existingBootDrive()) return false;
        auto directory = hostPath(JOURNAL_DIRECTORY);
        if (!directory) return false;
        ::mkdir(directory->c_str(), OWNER_ONLY_DIRECTORY);
        path = *directory + "/" + program_invocation_short_name + "." + std::to_string(owner);
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, OWNER_ONLY_FILE);
        return handle >= 0;
    }

    bool isListed(const std::string& host) const {
        return owner == ::getpid() && std::ranges::find(listed, host) != listed.end();
    }

    void announce(const std::string& host) {
        if (isListed(host) || !open()) return;
        listed.push_back(host);
        announced.push_back(host);
        write(std::string(1, ANNOUNCED) + ' ' + host + '\n');
    }

    // A draft that was announced is listed again, now with its identity.
    void list(const std::string& host) {
        if (isListed(host) && std::erase(announced, host) == 0) return;
        const auto identity = identityOf(host);
        if (!identity || !open()) return;
        if (!isListed(host)) listed.push_back(host);
        write(std::string(1, LISTED) + ' ' + std::to_string(identity->device) + ' ' + std::to_string(identity->inode) +
              ' ' + host + '\n');
    }

    void letGo(const std::string& host) {
        if (owner != ::getpid() || std::erase(listed, host) == 0) return;
        std::erase(announced, host);
        if (!listed.empty()) return write(std::string(1, LET_GO) + ' ' + host + '\n');
        ::close(std::exchange(handle, -1));
        ::unlink(path.c_str());
    }
};

struct ExitList {
    // Held while the routines run, so that a second way out waits for the first. A routine may itself exit.
    std::recursive_mutex mutex;
    std::vector<std::function<void()>> routines;
    // Held only for a moment, never while a routine runs: every file call takes it, and a routine may wait for a thread
    // that makes one.
    std::mutex filesMutex;
    // Host paths, so that removing them needs no drive table.
    std::vector<std::string> files;
    Journal journal;
    std::function<void()> close;
    std::stop_source closing;
    // The process whose signals a thread waits for; a child made by fork has no such thread yet.
    pid_t watched = 0;
};

// Never destroyed: a signal can come while static objects are being torn down.
ExitList& exitList() {
    static auto& list = *new ExitList;
    return list;
}

void runExitRoutines() {
    auto& list = exitList();
    std::scoped_lock lock(list.mutex);
    while (!list.routines.empty()) {
        auto routine = std::move(list.routines.back());
        list.routines.pop_back();
        routine();
    }
    std::scoped_lock files(list.filesMutex);
    for (const std::string& file : std::exchange(list.files, {})) {
        ::unlink(file.c_str());
        list.journal.letGo(file);
    }
    std::fflush(nullptr);
}

// A process that has ended but not yet been waited for is no run that goes on.
bool isRunning(pid_t process) {
    if (::kill(process, 0) != 0 && errno != EPERM) return false;
    FILE* file = std::fopen(("/proc/" + std::to_string(process) + "/stat").c_str(), "re");
    if (!file) return true;
    // "PID (NAME) STATE ...", where the name may hold blanks and parentheses.
    char status[PROCESS_STATUS_SIZE];
    const size_t length = std::fread(status, 1, sizeof status, file);
    std::fclose(file);
    const std::string_view text(status, length);
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string_view::npos || nameEnd + 2 >= text.size()) return true;
    const char state = text[nameEnd + 2];
    return state != ZOMBIE && state != DEAD;
}

// The files that a journal still lists, by their paths; a draft that was being made has no identity yet.
std::map<std::string, std::optional<Identity>> stillListed(const std::string& journal) {
    std::map<std::string, std::optional<Identity>> files;
    FILE* file = std::fopen(journal.c_str(), "re");
    if (!file) return files;
    char* line = nullptr;
    size_t capacity = 0;
    for (ssize_t length; (length = ::getline(&line, &capacity, file)) > 0;) {
        std::string_view text(line, length);
        if (!text.ends_with('\n') || text.size() < 2 || text[1] != ' ') continue;
        text.remove_suffix(1);
        const char kind = text.front();
        text.remove_prefix(2);
        Identity identity;
        if (kind == LISTED) {
            const char* end = text.data() + text.size();
            auto parsed = std::from_chars(text.data(), end, identity.device);
            if (parsed.ec != std::errc{} || parsed.ptr == end || *parsed.ptr != ' ') continue;
            parsed = std::from_chars(parsed.ptr + 1, end, identity.inode);
            if (parsed.ec != std::errc{} || parsed.ptr == end || *parsed.ptr != ' ') continue;
            files[std::string(parsed.ptr + 1, end)] = identity;
        } else if (kind == ANNOUNCED) {
            files.emplace(std::string(text), std::nullopt);
        } else if (kind == LET_GO) {
            files.erase(std::string(text));
        }
    }
    std::free(line);
    std::fclose(file);
    return files;
}

sem_t signalArrived;
std::atomic<int> signalNumber;
// Posted once the watcher runs. Until then the thread library, or a sanitizer's runtime, may hold locks for the new
// thread, and a fork in that time would leave the child with locks that nobody releases.
sem_t watcherRunning;

void noteSignal(int number) {
    signalNumber = number;
    ::sem_post(&signalArrived);
}

void endOnSignal() {
    ::sem_post(&watcherRunning);
    for (;;) {
        while (::sem_wait(&signalArrived) != 0) {
        }
        std::function<void()> close;
        {
            std::scoped_lock lock(exitList().filesMutex);
            close = std::exchange(exitList().close, {});
        }
        if (!close) break;
        exitList().closing.request_stop();
        close();
    }
    runExitRoutines();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Called with the list locked.
void watchWaysOut(ExitList& list) {
    if (list.watched == ::getpid()) return;
    list.watched = ::getpid();
    // A child inherits what atexit registered.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(runExitRoutines); });
    ::sem_init(&signalArrived, false, 0);
    ::sem_init(&watcherRunning, false, 0);
    std::thread(endOnSignal).detach();
    while (::sem_wait(&watcherRunning) != 0) {
    }
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        if (std::signal(number, noteSignal) == SIG_IGN) std::signal(number, SIG_IGN);
    }
}

}  // namespace

void addExitRoutine(std::function<void()> routine) {
    auto& list = exitList();
    std::scoped_lock lock(list.mutex);
    watchWaysOut(list);
    list.routines.push_back(std::move(routine));
}

void removeAtExit(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return;
    auto& list = exitList();
    {
        std::scoped_lock lock(list.mutex);
        watchWaysOut(list);
    }
    std::scoped_lock lock(list.filesMutex);
    list.files.push_back(*host);
    list.journal.list(*host);
}

void closeOnTermination(std::function<void()> close) {
    auto& list = exitList();
    {
        std::scoped_lock lock(list.mutex);
        watchWaysOut(list);
    }
    std::scoped_lock lock(list.filesMutex);
    list.close = std::move(close);
}

std::stop_token closeRequested() {
    return exitList().closing.get_token();
}

void removeHostIfAbandoned(const std::string& host) {
    auto& list = exitList();
    std::scoped_lock lock(list.filesMutex);
    list.journal.list(host);
}

void keepHostAtExit(const std::string& host) {
    auto& list = exitList();
    std::scoped_lock lock(list.filesMutex);
    std::erase(list.files, host);
    list.journal.letGo(host);
}

void removeIfAbandoned(std::string_view path) {
    if (auto host = hostPath(path)) removeHostIfAbandoned(*host);
}

void keepAtExit(std::string_view path) {
    if (auto host = hostPath(path)) keepHostAtExit(*host);
}

std::string draftMark(int owner) {
    return "." + std::to_string(owner) + "-";
}

void announceHostDraft(const std::string& host) {
    auto& list = exitList();
    std::scoped_lock lock(list.filesMutex);
    list.journal.announce(host);
}

int removeLeftovers() {
    if (!existingBootDrive()) return 0;
    auto directory = hostPath(JOURNAL_DIRECTORY);
    if (!directory) return 0;
    DIR* folder = ::opendir(directory->c_str());
    if (!folder) return 0;
    const std::string prefix = std::string(program_invocation_short_name) + ".";
    std::vector<std::pair<std::string, pid_t>> abandoned;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string_view number = name.substr(prefix.size());
        pid_t owner = 0;
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), owner);
        if (parsed.ec != std::errc{} || parsed.ptr != number.data() + number.size() || owner <= 0) continue;
        if (owner != ::getpid() && !isRunning(owner))
            abandoned.emplace_back(*directory + "/" + std::string(name), owner);
    }
    ::closedir(folder);

    int removed = 0;
    for (const auto& [journal, owner] : abandoned) {
        for (const auto& [file, identity] : stillListed(journal)) {
            const bool leftover = identity ? identityOf(file) == identity : identityOf(file) && isDraftOf(file, owner);
            if (leftover && ::unlink(file.c_str()) == 0) ++removed;
        }
        ::unlink(journal.c_str());
    }
    return removed;
}

void exitProcess(int exitCode) {
    runExitRoutines();
    std::_Exit(exitCode);
}

}  // namespace kernel
