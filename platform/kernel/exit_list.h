// What must be done however the program ends.
#pragma once

#include <functional>

namespace kernel {

// The routines run once, the newest first: on return from main, in exitProcess, and on SIGTERM, SIGINT or SIGHUP. After
// a signal they run on a thread of their own while the others go on.
void addExitRoutine(std::function<void()> routine);

// Ends the process from any thread. No destructors run, since other threads may still use the objects.
[[noreturn]] void exitProcess(int exitCode);

}  // namespace kernel
