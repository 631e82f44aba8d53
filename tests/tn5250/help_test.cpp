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

}  // namespace
}  // namespace tn5250
