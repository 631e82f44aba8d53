// The Corvane Internet Dialer: dials the provider, logs in through the gateway and brings up SLIP.
//
//     dialer [register [NUMBER] | ACCOUNT USERID [PASSWORD] | ?]

#include <atomic>
#include <cstring>

#include "dialer/command_line.h"
#include "dialer/window/main_window.h"
#include "platform/account/account.h"
#include "platform/account/dialer_instance.h"
#include "platform/account/settings_object.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/system.h"
#include "platform/shell/desktop.h"
#include "platform/window/boxes.h"
#include "platform/window/system.h"

namespace {

constexpr int NO_ETC = -1;
// The program's name comes first.
constexpr size_t PASSWORD_ARGUMENT = dialer::PASSWORD_WORD + 1;

// A second dialer hands over to the first and ends: the first dials when the settings say so, else it comes forward.
void handOver() {
    if (account::RestorePhoneData().dialAtStart) {
        (void)account::tellRunningDialer(account::WORD_DIAL);
    } else if (auto object = shell::findObject(account::DIALER_OBJECT)) {
        (void)shell::applySetup(**object, "OPEN=DEFAULT");
    } else {
        (void)account::tellRunningDialer(account::WORD_RAISE);
    }
}

// The main window, for the exit list, which may run on a thread of its own after a signal.
std::atomic<ui::Reply> mainFrame = 0;

// However the dialer ends, the main window is closed first: its hang-up ends SLIP and puts the profile and the
// resolver file back. The instance's named event goes with the process.
void DialerExitList() {
    if (const ui::Window frame(mainFrame.exchange(0)); frame.exists()) frame.send(ui::WM_CLOSE);
    account::UnInitializeData();
}

int DialerMain(int argc, char** argv) {
    auto words = kernel::argumentsOf(argc, argv);
    // The password leaves the process's arguments as soon as it has been read.
    if (static_cast<size_t>(argc) > PASSWORD_ARGUMENT)
        std::memset(argv[PASSWORD_ARGUMENT], 0, std::strlen(argv[PASSWORD_ARGUMENT]));
    ui::initialize("dialer");
    if (!kernel::getEnvironment("ETC")) {
        ui::messageBox({}, {"The ETC environment variable is not defined and is required to use TCP/IP. Check that "
                            "TCP/IP is properly installed and that the environment variable is set correctly in "
                            "CONFIG.SYS.",
                            "Corvane Telvessa", ui::Buttons::Ok, ui::Icon::Warning});
        return NO_ETC;
    }
    account::InitializeData(dialer::PROGRAM_TITLE);
    account::RegisterDialerObject();
    const dialer::CommandLine line = dialer::parseCommandLine(words);
    for (auto& word : words) std::fill(word.begin(), word.end(), '\0');

    auto ready = kernel::NamedEvent::create(dialer::READY_EVENT);
    if (!ready) {
        handOver();
        return 0;
    }
    ready->reset();
    auto window = std::make_unique<dialer::MainWindow>(line, &*ready);
    mainFrame = window->frame().handle();
    kernel::addExitRoutine(DialerExitList);
    ui::runMessageLoop();
    mainFrame = 0;
    window.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    return DialerMain(argc, argv);
}
