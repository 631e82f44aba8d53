#include "platform/profile/profile.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/kernel/path.h"
#include "tests/support/scratch_drive.h"

namespace profile {
namespace {

TEST(Profile, KeepsAnyBytesAndGroupsKeysByApplication) {
    Profile file("C:\\p.ini");
    file.setText("A", "[k=", "line\r\n[B]\n100%41");
    file.setData("B", "data", kernel::Bytes{0, 0xFF});
    file.setText("A", "n", "-1");
    EXPECT_EQ(file.text("A", "[k="), "line\r\n[B]\n100%41");
    EXPECT_EQ(file.data("B", "data"), (kernel::Bytes{0, 0xFF}));
    EXPECT_EQ(file.number("A", "n"), -1);
    file.remove("A", "[k=");
    EXPECT_EQ(support::fileContent("C:\\p.ini"), "[A]\nn=-1\n\n[B]\ndata=00FF\n");
    file.remove("A");
    EXPECT_THAT(file.applications(), testing::ElementsAre("B"));
}

TEST(Profile, AFolderThatHasGoneIsMadeAgain) {
    Profile settings("C:\\TCPIP\\ETC\\zorvat.ini");
    ASSERT_TRUE(settings.setText("Phone", "primary", "555-0100"));
    std::filesystem::remove_all(*kernel::hostPath("C:\\TCPIP\\ETC"));
    EXPECT_TRUE(settings.setText("Phone", "primary", "555-0101"));
    EXPECT_EQ(settings.text("Phone", "primary"), "555-0101");
}

// Only the line of the key that changes is written; comments, blank lines and line ends stay as they were.
TEST(Profile, AChangeKeepsTheRestOfTheFileAsItWas) {
    const struct {
        const char* before;
        const char* after;
    } files[] = {
        {"[Phone]\r\nPrimary=1\r\n\r\n[Modem]\r\nPort=2\r\n", "[Phone]\r\nPrimary=5\r\n\r\n[Modem]\r\nPort=2\r\n"},
        {"; dialer settings\n[Modem]\nInit1 = AT&F %41\n\n[Phone]\n; office\nPrimary=1\n",
         "; dialer settings\n[Modem]\nInit1 = AT&F %41\n\n[Phone]\n; office\nPrimary=5\n"},
        {"[Phone]\r\nBackup=2\r\n\r\n[Modem]\r\nPort=2", "[Phone]\r\nBackup=2\r\nPrimary=5\r\n\r\n[Modem]\r\nPort=2"},
        {"[Modem]\nPort=2", "[Modem]\nPort=2\n\n[Phone]\nPrimary=5\n"},
        {"", "[Phone]\nPrimary=5\n"},
    };
    for (const auto& [before, after] : files) {
        support::putFile("C:\\zorvat.ini", before);
        Profile("C:\\zorvat.ini").setText("Phone", "Primary", "5");
        EXPECT_EQ(support::fileContent("C:\\zorvat.ini"), after) << before;
    }
}

TEST(Profile, TwoProcessesThatWriteAtOnceLoseNothing) {
    pid_t child = ::fork();
    for (int i = 0; i < 100; ++i) Profile::user().setText("A", (child ? "parent" : "child") + std::to_string(i), "x");
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(Profile::user().keys("A").size(), 200u);
    EXPECT_EQ(Profile::user().number("PM_ControlPanel", "LogoDisplayTime"), 0);
}

}  // namespace
}  // namespace profile
