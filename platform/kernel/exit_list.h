// What must be done however the program ends.
#pragma once

#include <functional>
#include <stop_token>
#include <string_view>

namespace kernel {

// The routines run once, the newest first: on return from main, in exitProcess, and on SIGTERM, SIGINT or SIGHUP. After
// a signal they run on a thread of their own while the others go on. A child made by fork watches for its own signals
// once it adds a routine or a file.
void addExitRoutine(std::function<void()> routine);

// Has the first SIGTERM, SIGINT or SIGHUP call `close` on the thread that waits for signals, which asks the program to
// close as its user would, so that it ends through its own shutdown; a second one ends it at once as above.
void closeOnTermination(std::function<void()> close);

// Requested once the program's close begins: at the first SIGTERM, SIGINT or SIGHUP, before `close` is called. What
// waits for the user, as a modal window does, gives up at it, so that nothing holds the close back.
std::stop_token closeRequested();

// A file that is removed after the routines, unless it is let go first: a draft that nobody may take for a finished
// file. A kill by SIGKILL leaves it to the next start (removeLeftovers).
void removeAtExit(std::string_view path);
// A file that must not outlive this run of the program, though its exit does not remove it, such as a draft that a
// thread is writing. Both kinds are listed in a journal of the run, each with its identity, until they are let go.
void removeIfAbandoned(std::string_view path);
// Lets go of a file of removeAtExit or removeIfAbandoned; removeFile and moveFile let go of the file that they remove
// or move.
void keepAtExit(std::string_view path);

// At the start of a program: removes the files that earlier runs of the same program left listed when they were killed
// outright, and their journals. A run that is still going keeps its files, and a file that has since been replaced by
// another of the same name stays. Gives the number of files removed.
int removeLeftovers();

// Ends the process from any thread. No destructors run, since other threads may still use the objects.
[[noreturn]] void exitProcess(int exitCode);

}  // namespace kernel
