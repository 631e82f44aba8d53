// The frame's menu bar: its items, keys, help lines and greying. Any thread.
#pragma once

#include <span>

#include "browser/frame/resource_ids.h"
#include "browser/history/place.h"
#include "platform/window/menu.h"

namespace browser {

ui::MenuTable mainMenuTable();
std::span<const ui::Accelerator> mainAccelerators();

// `window` is the frame or any window inside it.
void SetMenuCheck(ui::Window window, MenuId item, bool on);
void EnableMenuItem(ui::Window window, MenuId item, bool enable);
// While a load runs, little but Halt, Exit and Help can be chosen.
void setMenuBusy(ui::Window window, bool busy);
void RebuildQuickListMenu(ui::Window window, std::span<const Place> quickList);

// The status line's hint for a menu item; a QuickList item shows the address of its entry.
void MenuHelpLine(ui::Id item, std::span<const Place> quickList = {});
void ShowQuickListItemAddress(ui::Id item, std::span<const Place> quickList);

constexpr bool isQuickListItem(ui::Id item) {
    return item >= IDM_QUICKLIST_FIRST && item <= IDM_QUICKLIST_LAST;
}

}  // namespace browser
