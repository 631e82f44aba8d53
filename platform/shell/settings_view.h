// The settings view of an object: a notebook whose pages its class supplies. Runs on the toolkit thread.
#pragma once

#include "platform/help/help.h"
#include "platform/shell/object.h"
#include "platform/window/layout.h"

namespace shell {

enum : ui::Id { IDC_SETTINGS_NOTEBOOK = 10, IDC_OBJECT_TITLE = 11 };
inline constexpr help::Panel DEFAULT_HELP_PANEL = 2000;

// The page is created when it is first shown, and destroyed when the view closes.
struct PageInfo {
    std::string tab;
    ui::Item dialog;
    ui::WindowProc procedure;
    help::Panel defaultHelp = DEFAULT_HELP_PANEL;
    std::span<const help::ItemHelp> helpSubtable{};
};

class SettingsNotebook {
public:
    PageId insertFirst(PageInfo page) {
        pages_.insert(pages_.begin(), std::move(page));
        return static_cast<PageId>(pages_.size());
    }
    const std::vector<PageInfo>& pages() const { return pages_; }

private:
    std::vector<PageInfo> pages_;
};

PageInfo generalPage(WPObject& object);

// Returns at once. An object has one view at most, among all processes.
Status openSettingsView(std::shared_ptr<WPObject> object);
// For a program without a message loop of its own: runs one until its last settings view has closed.
void waitForSettingsViews();

// Tells the user when the settings could not be stored.
void reportSave(const Status& saved);

}  // namespace shell
