// A help viewer with one document, whose control objects come from the real combo module.
#pragma once

#include <gmock/gmock.h>

#include <memory>

#include "platform/programs/helpview/viewer.h"
#include "platform/window/testing.h"

namespace helpctl::test {

class Viewer : public testing::Test {
protected:
    void SetUp() override { ui::testing::start(); }
    void TearDown() override { closeAll(); }

    helpview::DocumentView& open(std::string_view text) {
        auto document = helpview::parseDocument(text, "Test");
        EXPECT_TRUE(document);
        views_.push_back(std::make_unique<helpview::DocumentView>(std::move(*document), nullptr));
        views_.back()->open();
        ui::testing::settle();
        return *views_.back();
    }
    void closeAll() {
        for (auto& view : views_) view->close();
        views_.clear();
        ui::testing::settle();
    }
    static void press(helpview::DocumentView& view, ui::Id button) {
        ui::testing::click(view.buttonBar().item(button));
        ui::testing::settle();
    }
    static help::Panel shown(const helpview::DocumentView& view) {
        return view.currentPanel() ? view.currentPanel()->number : 0;
    }

private:
    std::vector<std::unique_ptr<helpview::DocumentView>> views_;
};

}  // namespace helpctl::test
