#include "platform/kernel/exit_list.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/path.h"

namespace kernel {
namespace {

struct ExitList {
    // Held while the routines run, so that a second way out waits for the first. A routine may itself exit.
    std::recursive_mutex mutex;
    std::vector<std::function<void()>> routines;
    // Host paths, so that removing them needs no drive table.
    std::vector<std::string> files;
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
    for (const std::string& file : std::exchange(list.files, {})) ::unlink(file.c_str());
    std::fflush(nullptr);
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
    while (::sem_wait(&signalArrived) != 0) {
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
    std::scoped_lock lock(list.mutex);
    watchWaysOut(list);
    list.files.push_back(std::move(*host));
}

void keepAtExit(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return;
    auto& list = exitList();
    std::scoped_lock lock(list.mutex);
    std::erase(list.files, *host);
}

void exitProcess(int exitCode) {
    runExitRoutines();
    std::_Exit(exitCode);
}

}  // namespace kernel
