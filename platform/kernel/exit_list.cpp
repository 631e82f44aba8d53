#include "platform/kernel/exit_list.h"

#include <semaphore.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace kernel {
namespace {

struct ExitList {
    // Held while the routines run, so that a second way out waits for the first. A routine may itself exit.
    std::recursive_mutex mutex;
    std::vector<std::function<void()>> routines;
};

// Never destroyed: a signal can come while static objects are being torn down.
ExitList& exitList() {
    static auto& list = *new ExitList;
    return list;
}

void runExitRoutines() {
    auto& [mutex, routines] = exitList();
    std::scoped_lock lock(mutex);
    while (!routines.empty()) {
        auto routine = std::move(routines.back());
        routines.pop_back();
        routine();
    }
    std::fflush(nullptr);
}

sem_t signalArrived;
std::atomic<int> signalNumber;

void noteSignal(int number) {
    signalNumber = number;
    ::sem_post(&signalArrived);
}

void endOnSignal() {
    while (::sem_wait(&signalArrived) != 0) {
    }
    runExitRoutines();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void watchWaysOut() {
    std::atexit(runExitRoutines);
    ::sem_init(&signalArrived, false, 0);
    std::thread(endOnSignal).detach();
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        if (std::signal(number, noteSignal) == SIG_IGN) std::signal(number, SIG_IGN);
    }
}

}  // namespace

void addExitRoutine(std::function<void()> routine) {
    static std::once_flag watching;
    std::call_once(watching, watchWaysOut);
    std::scoped_lock lock(exitList().mutex);
    exitList().routines.push_back(std::move(routine));
}

void exitProcess(int exitCode) {
    runExitRoutines();
    std::_Exit(exitCode);
}

}  // namespace kernel
