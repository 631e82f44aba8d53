#include <gmock/gmock.h>

#include <thread>

#include "dialer/window/main_window.h"
#include "platform/account/settings_object.h"
#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"
#include "platform/shell/settings_view.h"
#include "platform/window/testing.h"

namespace dialer {
namespace {

using ::testing::Contains;
using ::testing::Field;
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
    // The program leaves its windows to the end of the process; a test closes them before their procedures go.
    ~DialerWindow() override {
        window->frame().destroy();
        ui::testing::settle();
        window.reset();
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

TEST_F(DialerWindow, TheLoginDialogShowsALogoOnANarrowScreenToo) {
    ASSERT_LE(ui::systemMetrics().screen.width, 800) << "the test screen is narrow";
    window->frame().client().send(ui::WM_COMMAND, {IDM_DIAL});
    const ui::Window login = window->loginDialog();
    ASSERT_TRUE(login.exists());
    EXPECT_TRUE(login.item(account::IDC_LARGE_LOGO).isVisible());
    // The dial ends at once for want of settings, and last says that there is no settings object.
    EXPECT_TRUE(ui::testing::waitUntil([this] {
        for (const ui::Box& box : user.boxes)
            if (box.text.starts_with("The settings notebook object could not be found.")) return true;
        return false;
    }));
}

// The mnemonics of the controls of each page, and of the tabs, which the page's controls would take over.
std::string mnemonicsOf(const ui::Item& item) {
    std::string letters;
    if (const size_t mark = item.text.find('~'); mark != std::string::npos && mark + 1 < item.text.size())
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[mark + 1])));
    for (const ui::Item& inner : item.items) letters += mnemonicsOf(inner);
    return letters;
}

TEST(DialerSettings, EveryPageKeepsItsMnemonicsApartFromEachOtherAndFromTheTabs) {
    ui::testing::start();
    account::RegisterDialerObject();
    const auto object = shell::findObject(account::DIALER_OBJECT);
    ASSERT_TRUE(object);
    shell::SettingsNotebook notebook;
    (**object).wpAddSettingsPages(notebook);
    std::string tabs;
    for (const shell::PageInfo& page : notebook.pages()) tabs += mnemonicsOf({.text = page.tab});
    for (const shell::PageInfo& page : notebook.pages()) {
        std::string letters = tabs + mnemonicsOf(page.dialog);
        std::ranges::sort(letters);
        EXPECT_EQ(std::ranges::adjacent_find(letters), letters.end()) << page.tab << ": " << letters;
    }
}

}  // namespace
}  // namespace dialer
