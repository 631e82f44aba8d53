// Finding and starting programs. They get their arguments as a vector; no shell ever reads them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/result.h"
#include "platform/kernel/sync.h"

namespace kernel {

// The drives' search path: $PELORIN_PATH (separated by ';'), by default C:\TCPIP\BIN.
std::string driveSearchPath();
// The drives' search path, the suite's own programs, then the host's PATH.
std::vector<std::string> searchDirectories();
// Any file of that name on the search path, as "directory\name". "X.EXE" also finds the program `x`.
std::optional<std::string> searchPath(std::string_view name);
// The host path of something that can be run: at the given path, or for a bare name on the search path.
Result<std::string> findProgram(std::string_view name);

struct StartOptions {
    std::string directory;                                         // empty: the caller's
    std::vector<std::pair<std::string, std::string>> environment;  // added to the caller's
    const File* output = nullptr;                                  // takes standard output and standard error
    bool discardOutput = false;
};

// A program that still runs when its Process is destroyed goes on by itself and leaves no zombie.
class Process {
public:
    // Starts the program that findProgram finds. The arguments do not include its name.
    static Result<Process> start(std::string_view program, const std::vector<std::string>& arguments,
                                 const StartOptions& options = {});

    int id() const;
    // The exit code, or 128 plus the signal that ended the program; nothing after a time-out or a stop request.
    std::optional<int> wait(Milliseconds timeout, std::stop_token stop = {});
    int wait() { return *wait(FOREVER); }
    // Asks the program to end.
    void terminate();

private:
    struct Child;
    explicit Process(std::shared_ptr<Child> child) : child_(std::move(child)) {}

    std::shared_ptr<Child> child_;
};

// Makes this process the parent of whatever its children leave behind when they end.
void adoptOrphans();
// Waits until it has no child left, adopted ones included. Wait for each Process first.
void waitForAllChildren();

int processId();

}  // namespace kernel
