#include "browser/frame/help.h"

#include <gtest/gtest.h>

#include "browser/frame/resource_ids.h"
#include "platform/help/help_window.h"
#include "platform/window/frame.h"
#include "platform/window/testing.h"

namespace browser {
namespace {

ui::Window helpItem(ui::Id id) {
    for (ui::Window window : ui::topLevelWindows()) {
        if (window.id() == help::IDD_HELP) return window.item(id);
    }
    return {};
}

// Each item of the Help menu against the title of the panel that it shows from the browser's own help file.
TEST(HelpMenu, EveryItemShowsItsPanel) {
    ui::testing::start();
    ui::testing::User user;
    const ui::Frame frame =
        ui::createFrame({.id = ID_MAIN_FRAME, .className = "Vantrel"}, [](ui::Window window, ui::Message& message) {
            if (const auto reply = MainWindowHelp(message)) return *reply;
            return ui::defaultProc(window, message);
        });
    InitHelp(frame);
    ASSERT_TRUE(user.boxes.empty()) << user.boxes.front().text;

    const std::pair<MenuId, std::string_view> shown[] = {
        {IDM_GENERAL_HELP, "Vantrel"},
        {IDM_USING_HELP, "Using help"},
        {IDM_KEYS_HELP, "Keys"},
        {IDM_GETTING_STARTED, "Getting started"},
    };
    for (const auto& [item, title] : shown) {
        HelpMenu(item);
        EXPECT_TRUE(ui::testing::waitUntil([&] { return helpItem(help::IDC_TITLE).text() == title; }))
            << item << " shows " << helpItem(help::IDC_TITLE).text();
    }
    HelpMenu(IDM_HELP_INDEX);
    EXPECT_TRUE(ui::testing::waitUntil([] { return ui::List(helpItem(help::IDC_TOPICS)).items().size() > 10; }));
    for (const ui::Box& box : user.boxes) ADD_FAILURE() << box.text;

    DestroyHelp();
    frame.destroy();
}

}  // namespace
}  // namespace browser
