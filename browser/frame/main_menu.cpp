#include "browser/frame/main_menu.h"

#include <algorithm>

#include "browser/frame/notices.h"
#include "platform/kernel/lookup.h"
#include "platform/window/frame.h"

namespace browser {
namespace {

constexpr const char* QUICKLIST_EDIT_TEXT = "~More/edit ...    Ctrl+Q";

constexpr ui::Accelerator ACCELERATORS[] = {
    {"Ctrl+D", IDM_OPEN_DOCUMENT},
    {"Ctrl+O", IDM_OPEN_FILE},
    {"F2", IDM_SAVE_AS},
    {"F7", IDM_PRINT},
    {"F8", IDM_PRINTER_SETUP},
    {"Ctrl+S", IDM_FIND},
    {"Ctrl+N", IDM_FIND_NEXT},
    {"Ctrl+V", IDM_VIEW_SOURCE},
    {"F3", IDM_EXIT},
    {"Ctrl+X", IDM_EXIT},
    {"Ctrl+P", IDM_PRESENTATION},
    {"Ctrl+B", IDM_BACKWARD},
    {"Ctrl+F", IDM_FORWARD},
    {"Ctrl+H", IDM_HOME},
    {"F5", IDM_RELOAD},
    {"Ctrl+W", IDM_WEBMAP},
    {"Ctrl+A", IDM_QUICKLIST_ADD},
    {"Ctrl+Q", IDM_QUICKLIST_EDIT},
    {"Ctrl+Alt+A", IDM_PRODUCT_INFO},
};

constexpr MenuId GREYED_WHILE_BUSY[] = {IDM_OPEN_DOCUMENT, IDM_OPEN_FILE, IDM_SAVE_AS,     IDM_PRINT,
                                        IDM_PRINTER_SETUP, IDM_FIND,      IDM_VIEW_SOURCE, IDM_OPTIONS,
                                        IDM_CONFIGURE,     IDM_NAVIGATE,  IDM_QUICKLIST};

struct HelpLine {
    ui::Id item;
    MessageId text;
};

constexpr HelpLine HELP_LINES[] = {
    {IDM_FILE, MSG_HINT_FILE},
    {IDM_OPEN_DOCUMENT, MSG_HINT_OPEN_DOCUMENT},
    {IDM_OPEN_FILE, MSG_HINT_OPEN_FILE},
    {IDM_SAVE_AS, MSG_HINT_SAVE_AS},
    {IDM_PRINT, MSG_HINT_PRINT},
    {IDM_PRINTER_SETUP, MSG_HINT_PRINTER_SETUP},
    {IDM_EXIT, MSG_HINT_EXIT},
    {IDM_FIND, MSG_HINT_FIND},
    {IDM_VIEW_SOURCE, MSG_HINT_VIEW_SOURCE},
    {IDM_HALT, MSG_HINT_HALT},
    {IDM_OPTIONS, MSG_HINT_OPTIONS},
    {IDM_SAVE_TO_DISK, MSG_HINT_SAVE_TO_DISK},
    {IDM_LOAD_GRAPHICS, MSG_HINT_LOAD_GRAPHICS},
    {IDM_UNDERLINE_LINKS, MSG_HINT_UNDERLINE_LINKS},
    {IDM_INTERNAL_VIEWER, MSG_HINT_INTERNAL_VIEWER},
    {IDM_PRESENTATION, MSG_HINT_PRESENTATION},
    {IDM_CONFIGURE, MSG_HINT_CONFIGURE},
    {IDM_SERVERS, MSG_HINT_SERVERS},
    {IDM_FONTS, MSG_HINT_FONTS},
    {IDM_COLORS, MSG_HINT_COLORS},
    {IDM_VIEWERS, MSG_HINT_VIEWERS},
    {IDM_CACHING, MSG_HINT_CACHING},
    {IDM_NAVIGATE, MSG_HINT_NAVIGATE},
    {IDM_BACKWARD, MSG_HINT_BACKWARD},
    {IDM_FORWARD, MSG_HINT_FORWARD},
    {IDM_HOME, MSG_HINT_HOME},
    {IDM_RELOAD, MSG_HINT_RELOAD},
    {IDM_WEBMAP, MSG_HINT_WEBMAP},
    {IDM_QUICKLIST, MSG_HINT_QUICKLIST},
    {IDM_QUICKLIST_ADD, MSG_HINT_QUICKLIST_ADD},
    {IDM_QUICKLIST_EDIT, MSG_HINT_QUICKLIST_EDIT},
    {IDM_HELP, MSG_HINT_HELP},
    {IDM_HELP_INDEX, MSG_HINT_HELP_INDEX},
    {IDM_GENERAL_HELP, MSG_HINT_GENERAL_HELP},
    {IDM_USING_HELP, MSG_HINT_USING_HELP},
    {IDM_KEYS_HELP, MSG_HINT_KEYS_HELP},
    {IDM_GETTING_STARTED, MSG_HINT_GETTING_STARTED},
    {IDM_PRODUCT_INFO, MSG_HINT_PRODUCT_INFO},
};

}  // namespace

ui::MenuTable mainMenuTable() {
    // clang-format off
    return {
        {IDM_FILE, "~File", {
            {IDM_OPEN_DOCUMENT, "Open ~document (URL)...\tCtrl+D"},
            {IDM_OPEN_FILE, "~Open file...\tCtrl+O"},
            {IDM_SAVE_AS, "Save ~as...\tF2"},
            {IDM_PRINT, "~Print...\tF7"},
            {IDM_PRINTER_SETUP, "P~rinter setup...\tF8"},
            {IDM_FIND, "~Find in document...\tCtrl+S"},
            {IDM_FIND_NEXT, "Find ~next\tCtrl+N"},
            {IDM_VIEW_SOURCE, "~View file (HTML)\tCtrl+V"},
            ui::MENU_SEPARATOR,
            {IDM_HALT, "~Halt loading document\tEsc"},
            ui::MENU_SEPARATOR,
            {IDM_EXIT, "E~xit program\tF3"},
        }},
        {IDM_OPTIONS, "~Options", {
            {IDM_UNDERLINE_LINKS, "~Underline links"},
            {IDM_LOAD_GRAPHICS, "~Load graphics"},
            {IDM_INTERNAL_VIEWER, "Use ~internal viewer"},
            {IDM_PRESENTATION, "~Presentation mode\tCtrl+P"},
            {IDM_CUSTOM_ANIMATIONS, "~Customized animations"},
            {IDM_SHOW_URL, "~Show current URL"},
            ui::MENU_SEPARATOR,
            {IDM_SAVE_TO_DISK, "~Save to disk mode"},
        }},
        {IDM_CONFIGURE, "~Configure", {
            {IDM_SERVERS, "~Servers..."},
            {IDM_FONTS, "~Fonts..."},
            {IDM_COLORS, "~Colors..."},
            {IDM_VIEWERS, "~Viewers..."},
            {IDM_CACHING, "C~aching..."},
        }},
        {IDM_NAVIGATE, "~Navigate", {
            {IDM_BACKWARD, "~Backward\tCtrl+B"},
            {IDM_FORWARD, "~Forward\tCtrl+F"},
            ui::MENU_SEPARATOR,
            {IDM_HOME, "~Home document\tCtrl+H"},
            {IDM_RELOAD, "~Reload document (URL)\tF5"},
            ui::MENU_SEPARATOR,
            {IDM_WEBMAP, "~WebMap\tCtrl+W"},
        }},
        {IDM_QUICKLIST, "~QuickList", {
            {IDM_QUICKLIST_ADD, "~Add current document    Ctrl+A"},
            ui::MENU_SEPARATOR,
            {IDM_QUICKLIST_EDIT, QUICKLIST_EDIT_TEXT},
        }},
        {IDM_HELP, "~Help", {
            {IDM_HELP_INDEX, "Help ~index"},
            {IDM_GENERAL_HELP, "~General help"},
            {IDM_USING_HELP, "~Using help"},
            {IDM_KEYS_HELP, "~Keys Help"},
            {IDM_GETTING_STARTED, "Getting ~started"},
            ui::MENU_SEPARATOR,
            {IDM_PRODUCT_INFO, "~Product information"},
        }},
    };
    // clang-format on
}

std::span<const ui::Accelerator> mainAccelerators() {
    return ACCELERATORS;
}

void SetMenuCheck(ui::Window window, MenuId item, bool on) {
    ui::frameOf(window).menu().checkItem(item, on);
}

void EnableMenuItem(ui::Window window, MenuId item, bool enable) {
    ui::frameOf(window).menu().enableItem(item, enable);
}

void setMenuBusy(ui::Window window, bool busy) {
    for (const MenuId item : GREYED_WHILE_BUSY) EnableMenuItem(window, item, !busy);
    EnableMenuItem(window, IDM_HALT, busy);
}

void RebuildQuickListMenu(ui::Window window, std::span<const Place> quickList) {
    const ui::Menu menu = ui::frameOf(window).menu();
    for (ui::Id item = IDM_QUICKLIST_EDIT; item <= IDM_QUICKLIST_LAST; ++item) menu.deleteItem(item);
    ui::Id item = IDM_QUICKLIST_FIRST;
    for (const Place& favourite : quickList) {
        if (!isQuickListItem(item)) break;
        menu.appendItem(IDM_QUICKLIST, {item++, ui::literal(favourite.title)});
    }
    menu.appendItem(IDM_QUICKLIST, {IDM_QUICKLIST_EDIT, QUICKLIST_EDIT_TEXT});
}

void MenuHelpLine(ui::Id item, std::span<const Place> quickList) {
    if (isQuickListItem(item)) return ShowQuickListItemAddress(item, quickList);
    const HelpLine* line = kernel::findEntry(HELP_LINES, item, &HelpLine::item);
    StatusMessage(line ? LoadMessage(line->text) : " ");
}

void ShowQuickListItemAddress(ui::Id item, std::span<const Place> quickList) {
    const auto index = static_cast<std::size_t>(item - IDM_QUICKLIST_FIRST);
    StatusMessage(index < quickList.size() ? quickList[index].address : " ");
}

}  // namespace browser
