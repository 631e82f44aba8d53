#include <gmock/gmock.h>

#include "platform/kernel/module.h"
#include "platform/shell/desktop.h"
#include "platform/window/dialog.h"
#include "platform/window/testing.h"
#include "session3270/pages.h"

namespace {

using namespace session3270;
using namespace ui::testing;

class SessionObject : public testing::Test {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(shell::registerClass("TN3270", "ZELVANE"));
    }
    static shell::Object create(const std::string& setup = "") {
        return *shell::createObject("TN3270", "", "OBJECTID=<T>;" + setup, shell::DESKTOP_ID, shell::IfExists::Fail);
    }
    static shell::Object stored() { return *shell::findObject("<T>"); }
    static std::string parameters() { return stored()->record().program.parameters; }

    static ui::Notebook tabs() { return ui::Notebook(ui::topLevelWindows().at(0), shell::IDC_SETTINGS_NOTEBOOK); }
    static void openSettings() { ASSERT_TRUE(shell::applySetup(*stored(), "OPEN=SETTINGS")); }
    static ui::Window turnToSession() {
        choose(tabs(), 1);
        settle();
        return tabs().item(IDD_SESSION);
    }
    static void close() {
        ui::topLevelWindows().at(0).send(ui::WM_CLOSE);
        ASSERT_TRUE(waitUntil([] { return ui::topLevelWindows().empty(); }));
    }
};

TEST_F(SessionObject, IsConstructedOnceAndOnlyForItsVersion) {
    auto* newClass = kernel::Module::load("ZELVANE")->entry<shell::NewClassFunction>("TN3270NewClass");
    EXPECT_EQ(newClass(1, 2), shell::findClass("TN3270"));
    EXPECT_THROW(newClass(1, 3), shell::FatalError);
    EXPECT_TRUE(gfx::Bitmap::fromShare(create()->wpQueryIcon()));
}

TEST_F(SessionObject, StoresWhatItsPagesShowInOneNotebook) {
    create();
    EXPECT_EQ(parameters(), "-t 3270_Telnet");
    User user;
    openSettings();
    openSettings();
    ASSERT_EQ(ui::topLevelWindows().size(), 1u);
    EXPECT_EQ(tabs().tabs().size(), 3u);
    const ui::Window options = tabs().item(IDD_OPTIONS);
    type(options.item(IDC_HOST), "  h1 x");
    type(options.item(IDC_PORT), "2a3");
    click(options.item(IDC_EXTENDED));
    click(options.item(IDC_NO_BELL));
    click(turnToSession().item(IDC_32_BY_80));
    close();
    EXPECT_EQ(user.beeps.size(), 1u);
    EXPECT_EQ(parameters(), "-t 3270_Telnet -ext -nb -cols 80 -rows 32 -p 23 h1");

    openSettings();
    EXPECT_EQ(tabs().item(IDD_OPTIONS).item(IDC_HOST).text(), "h1");
    click(tabs().item(IDD_OPTIONS).item(IDC_DEFAULTS));
    click(turnToSession().item(IDC_DEFAULTS));
    close();
    EXPECT_EQ(parameters(), "-t 3270_Telnet -ext -nb");
}

TEST_F(SessionObject, UndoBringsBackAWideNonstandardSize) {
    create();
    openSettings();
    ui::Window page = turnToSession();
    click(page.item(IDC_NONSTANDARD));
    choose(page.item(IDC_ROWS), 30);
    choose(page.item(IDC_COLUMNS), 1);
    close();

    openSettings();
    page = turnToSession();
    click(page.item(IDC_TEXT_WINDOW));
    EXPECT_FALSE(page.item(IDC_27_BY_132).isEnabled());
    click(page.item(IDC_UNDO));
    EXPECT_TRUE(page.item(IDC_27_BY_132).isEnabled());
    close();
    EXPECT_EQ(parameters(), "-t 3270_Telnet -cols 132 -rows 30");
}

TEST_F(SessionObject, ATemplatesCopyKeepsALongConnectProgramAndOpensItsSettingsFirst) {
    const std::string program = "C:\\" + std::string(200, 'p');
    auto copy = *shell::createFromTemplate(*create("TEMPLATE=YES;CONNECTPGM=" + program), "Copy");
    ASSERT_TRUE(copy->wpOpen(shell::View::Default));
    click(turnToSession().item(IDC_FULL_SCREEN));
    close();
    EXPECT_EQ(copy->record().program.executable, program);
    EXPECT_EQ(copy->record().program.parameters, "-fs RENDASK.EXE");
    EXPECT_TRUE(copy->wpOpen(shell::View::Default).failedWith(shell::Failure::CannotStart));
}

}  // namespace
