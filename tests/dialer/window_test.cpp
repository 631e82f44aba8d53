#include <gmock/gmock.h>

#include <thread>

#include "dialer/window/main_window.h"
#include "platform/kernel/text.h"
#include "platform/window/testing.h"

namespace dialer {
namespace {

using ::testing::UnorderedElementsAre;

class DialerWindow : public ::testing::Test {
protected:
    DialerWindow() {
        ui::testing::start();
        // A known user, so that the assistance dialog stays away.
        account::SaveLastUserData({"acct", "user"});
        window = std::make_unique<MainWindow>(CommandLine{}, nullptr);
        ui::testing::settle();
    }
    ~DialerWindow() override {
        window.reset();
        ui::testing::settle();
    }

    ui::testing::User user;
    std::unique_ptr<MainWindow> window;
};

// A line of the dial thread is still on its way to the window when the window's own comes; neither may lose its line.
TEST_F(DialerWindow, TraceLinesOfTwoThreadsKeepALineEach) {
    const ui::Editor trace(window->frame().client().item(IDC_TRACE));
    std::thread([this] { window->session().TraceLine("[from the dial thread]"); }).join();
    window->session().TraceLine("from the window");
    ui::testing::settle();
    EXPECT_THAT(kernel::split(trace.text(), '\n'), UnorderedElementsAre("from the window", "[from the dial thread]"));
}

}  // namespace
}  // namespace dialer
