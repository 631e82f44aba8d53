// What must be done however the program ends.
#pragma once

#include <functional>
#include <string_view>

namespace kernel {

// The routines run once, the newest first: on return from main, in exitProcess, and on SIGTERM, SIGINT or SIGHUP. After
// a signal they run on a thread of their own while the others go on. A child made by fork watches for its own signals
// once it adds a routine or a file.
void addExitRoutine(std::function<void()> routine);

// A file that is removed after the routines, unless it is let go first: a draft that nobody may take for a finished
// file. A kill by SIGKILL still leaves it.
void removeAtExit(std::string_view path);
void keepAtExit(std::string_view path);

// Ends the process from any thread. No destructors run, since other threads may still use the objects.
[[noreturn]] void exitProcess(int exitCode);

}  // namespace kernel
