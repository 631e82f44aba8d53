// update: lists the packages of an update server, retrieves the chosen one, unpacks it and runs its install exit.
// The main thread does the work; the windows live on a thread of their own.
#include "platform/kernel/exit_list.h"
#include "platform/kernel/system.h"
#include "update/engine/updater.h"
#include "update/window/window_thread.h"

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    update::WindowThread windows;
    if (const int failed = windows.StartWindowThread(); failed != 0) return failed;
    update::Updater updater(windows.requests());
    const int result = updater.UpdateMain(kernel::argumentsOf(argc, argv));
    windows.StopWindowThread();
    return result;
}
