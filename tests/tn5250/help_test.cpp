#include <gtest/gtest.h>

#include "platform/window/testing.h"
#include "tn5250/window/help.h"

namespace tn5250 {
namespace {

// The menu and the dialogs ask for these panels by number; a missing one would show the contents instead.
TEST(Help, TheFileHasEveryPanelThatTheProgramShows) {
    ui::testing::start();
    help::Instance instance({"TN5250 Help Window", "TN5250.HLP"});
    ASSERT_EQ(instance.error(), help::Error::None);
    for (const help::Panel panel : {PANEL_MOUSE, PANEL_HOST_NAME, PANEL_EXTENDED_HELP, PANEL_KEYS})
        EXPECT_EQ(instance.showPanel(panel), help::Error::None) << panel;
}

// Before the help is set up and after it is gone, the menu and the dialogs still ask for it; a box says why there is
// none.
TEST(Help, WithoutAnInstanceABoxSaysThatHelpIsUnavailable) {
    ui::testing::start();
    ui::testing::User user;
    ShowHelpPanel({}, "TN5250", PANEL_KEYS);
    InitHelp();
    DestroyHelp();
    ShowHelpIndex({}, "TN5250");
    ASSERT_EQ(user.boxes.size(), 2U);
    for (const ui::Box& box : user.boxes) {
        EXPECT_EQ(box.text, "Help unavailable");
        EXPECT_EQ(box.caption, "TN5250");
    }
}

}  // namespace
}  // namespace tn5250
