#include "platform/help/help.h"

#include <gmock/gmock.h>

#include "platform/help/help_window.h"
#include "platform/window/dialog.h"
#include "platform/window/testing.h"
#include "tests/support/scratch_drive.h"

namespace help {
namespace {

enum : ui::Id { IDD_FORM = 10, IDC_NAME, IDC_OTHER };
constexpr ItemHelp ITEMS[] = {{IDC_NAME, 2}};
constexpr WindowHelp TABLE[] = {{IDD_FORM, 1, ITEMS}};

ui::Window helpItem(ui::Id id) {
    for (ui::Window window : ui::topLevelWindows()) {
        if (window.id() == IDD_HELP) return window.item(id);
    }
    return {};
}

TEST(Help, AnswersForItemsAndWindowsAndListsTheIndex) {
    using namespace ui::layout;
    ui::testing::start();
    support::putFile("C:\\t.hlp", "comment\n@panel 1 The form\nAll of it.\n@panel 2 A name\nOne\ntwo.\n\n  kept\n");
    auto form = ui::openDialog({}, dialog(IDD_FORM, "Form", {entry(IDC_NAME), entry(IDC_OTHER)}), ui::defaultProc);
    Instance instance({"Help", "C:\\T.HLP", TABLE});
    ASSERT_TRUE(instance.associate(form));
    EXPECT_EQ(Instance::of(form.item(IDC_NAME)), &instance);

    form.send(ui::WM_HELP, {form, IDC_NAME});
    EXPECT_EQ(helpItem(IDC_TEXT).text(), "One two.\n\n  kept");
    form.send(ui::WM_HELP, {form, IDC_OTHER});
    EXPECT_EQ(helpItem(IDC_TEXT).text(), "All of it.");
    EXPECT_EQ(instance.showPanel(3), Error::PanelNotFound);

    instance.showIndex();
    EXPECT_THAT(ui::List(helpItem(IDC_TOPICS)).items(), testing::ElementsAre("A name", "The form"));
    ui::testing::choose(helpItem(IDC_TOPICS), 1);
    EXPECT_TRUE(ui::testing::waitUntil([] { return helpItem(IDC_TITLE).text() == "The form"; }));
    form.destroy();
}

TEST(Help, TellsAMissingFileFromABadOne) {
    ui::testing::start();
    support::putFile("C:\\bad.hlp", "@panel x");
    EXPECT_EQ(Instance({"Help", "none.hlp"}).showContents(), Error::FileNotFound);
    EXPECT_EQ(Instance({"Help", "C:\\bad.hlp"}).error(), Error::BadFile);
}

}  // namespace
}  // namespace help
