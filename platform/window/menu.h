// Menu bars and pop-up menus. In a text '~' marks the mnemonic, and a tab sets off the name of the accelerator:
//
//     const ui::MenuTable MAIN_MENU = {
//         {IDM_FILE, "~File", {
//             {IDM_OPEN, "~Open...\tCtrl+O"},
//             ui::MENU_SEPARATOR,
//             {IDM_EXIT, "E~xit\tF3"},
//         }},
//     };
#pragma once

#include "platform/window/window.h"

namespace ui {

// An item without text is a separator.
struct MenuItem {
    Id id = 0;
    std::string text{};
    std::vector<MenuItem> items{};
};
using MenuTable = std::vector<MenuItem>;

inline const MenuItem MENU_SEPARATOR{};

// Makes any text stand for itself in a menu item, a label or a button: "~~" is a plain '~'.
std::string literal(std::string_view text);

// Keys are named as in "Ctrl+D", "F2" or "Ctrl+Alt+A". An accelerator is dead while its menu item, or a submenu that
// holds the item, is greyed. In a text field the keys for cut, copy, paste, undo and select all go to the field.
struct Accelerator {
    const char* keys;
    Id command;
};

// To the client or the pop-up's owner. A submenu (for a pop-up, its own id) is about to open; an item is highlighted.
inline constexpr MessageType<Id> WM_INITMENU{0x30};
inline constexpr MessageType<Id> WM_MENUSELECT{0x31};

// Items are found by id at any depth; submenu titles are items too.
class Menu : public Window {
public:
    Menu() = default;
    explicit Menu(Window window) : Window(window) {}

    void checkItem(Id item, bool checked = true) const;
    bool isItemChecked(Id item) const;
    void enableItem(Id item, bool enabled = true) const;
    void setItemText(Id item, std::string_view text) const;
    std::string itemText(Id item) const;
    // At the end of a submenu, or with 0 of the menu itself.
    void appendItem(Id submenu, const MenuItem& item) const;
    void deleteItem(Id item) const;

    // Opens a pop-up menu at a point of its owner, with the item `under` beneath that point. Does not wait.
    void popUp(Point at, Id under = 0) const;
};

// Its commands go to the owner, and it is destroyed with the owner.
Menu createPopupMenu(Window owner, Id id, const MenuTable& items);

}  // namespace ui
