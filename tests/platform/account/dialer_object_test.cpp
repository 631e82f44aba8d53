#include <gmock/gmock.h>

#include "install/pellstow/creator.h"
#include "platform/account/settings_object.h"
#include "platform/kernel/file.h"
#include "platform/shell/desktop.h"
#include "platform/shell/settings_view.h"
#include "tests/support/scratch_drive.h"

namespace {

using testing::ElementsAre;

constexpr std::string_view STORE = "C:\\DESKTOP\\OBJECTS.TXT";

void runPellstow() {
    testing::internal::CaptureStdout();
    const int code = install::createDesktopObjects({}, "C:\\TMP");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << output;
}

void startDialer() {
    account::RegisterDialerObject();
}

// What an older description file made of the id: a plain program object.
void makePlainObject() {
    ASSERT_TRUE(shell::createObject("WPProgram", "Dial Other Internet Providers",
                                    "OBJECTID=<ZORVAT_DIALER>;PROGRAM=DIALER.EXE", shell::DESKTOP_ID,
                                    kernel::IfExists::Fail));
}

// Pellstow's description files and the dialer's first start make one object, whichever comes first, and it is the
// dialer's own, with its three settings pages.
TEST(DialerObject, IsOneObjectWithTheDialersPagesWhicheverComesFirst) {
    struct Case {
        const char* order;
        std::vector<void (*)()> steps;
        std::string title;
    };
    const Case cases[] = {
        {"Pellstow, then the dialer", {runPellstow, startDialer}, "Dial Other Internet Providers"},
        {"the dialer, then Pellstow", {startDialer, runPellstow}, "Corvane Internet Dialer"},
        {"an older plain object, then the dialer", {makePlainObject, startDialer}, "Dial Other Internet Providers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        (void)kernel::removeFile(STORE);
        for (const auto step : c.steps) step();
        std::vector<shell::Record> dialers;
        for (const auto& record : shell::listObjects().valueOr({}))
            if (record.id == account::DIALER_OBJECT) dialers.push_back(record);
        ASSERT_EQ(dialers.size(), 1u);
        EXPECT_EQ(dialers[0].className, "ZorvatDialer");
        EXPECT_EQ(dialers[0].title, c.title);
        EXPECT_EQ(dialers[0].program.executable, "DIALER.EXE");
        auto object = shell::findObject(account::DIALER_OBJECT);
        ASSERT_TRUE(object);
        shell::SettingsNotebook notebook;
        (*object)->wpAddSettingsPages(notebook);
        std::vector<std::string> tabs;
        for (const auto& page : notebook.pages()) tabs.push_back(page.tab);
        EXPECT_THAT(tabs, ElementsAre("~Phone", "~Modem", "~Time limits"));
    }
}

}  // namespace
