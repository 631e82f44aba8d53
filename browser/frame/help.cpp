#include "browser/frame/help.h"

#include <array>
#include <optional>

#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "platform/window/layout.h"

namespace browser {
namespace {

using help::ItemHelp;

constexpr const char* HELP_FILE = "vantrel.hlp";

// Panels that more than one item shows.
constexpr help::Panel PANEL_OPEN_DOCUMENT = 30010;
constexpr help::Panel PANEL_FIND = 31020;
constexpr help::Panel PANEL_BACKWARD = 34010;
constexpr help::Panel PANEL_FORWARD = 34020;
constexpr help::Panel PANEL_COLOR_COMPONENT = 40180;
constexpr help::Panel PANEL_DEFAULTS = 45040;
constexpr help::Panel PANEL_CLEAR = 45060;

constexpr ItemHelp OK_HELP{ui::DID_OK, 45000};
constexpr ItemHelp CANCEL_HELP{ui::DID_CANCEL, 45010};

constexpr ItemHelp MENU_HELP[] = {
    {IDM_FILE, 30000},
    {IDM_OPEN_DOCUMENT, PANEL_OPEN_DOCUMENT},
    {IDM_OPEN_FILE, 30020},
    {IDM_SAVE_AS, 30030},
    {IDM_PRINT, 30040},
    {IDM_PRINTER_SETUP, 30050},
    {IDM_FIND, PANEL_FIND},
    {IDM_FIND_NEXT, PANEL_FIND},
    {IDM_VIEW_SOURCE, 31030},
    {IDM_EXIT, 30060},
    {IDM_OPTIONS, 32000},
    {IDM_SAVE_TO_DISK, 32010},
    {IDM_LOAD_GRAPHICS, 32020},
    {IDM_UNDERLINE_LINKS, 32030},
    {IDM_PRESENTATION, 32055},
    {IDM_INTERNAL_VIEWER, 32050},
    {IDM_CUSTOM_ANIMATIONS, 32070},
    {IDM_SHOW_URL, 32075},
    {IDM_CONFIGURE, 33000},
    {IDM_SERVERS, 33010},
    {IDM_FONTS, 33020},
    {IDM_COLORS, 33030},
    {IDM_VIEWERS, 33040},
    {IDM_CACHING, 33050},
    {IDM_NAVIGATE, 34000},
    {IDM_BACKWARD, PANEL_BACKWARD},
    {IDM_FORWARD, PANEL_FORWARD},
    {IDM_HOME, 34030},
    {IDM_RELOAD, 34040},
    {IDM_WEBMAP, 34050},
    {IDM_QUICKLIST, 35000},
    {IDM_QUICKLIST_ADD, 35010},
    {IDM_QUICKLIST_EDIT, 35030},
    {IDM_HELP, 36000},
    {IDM_HELP_INDEX, 36020},
    {IDM_GENERAL_HELP, 36010},
    {IDM_USING_HELP, 36030},
    {IDM_KEYS_HELP, 36040},
    {IDM_GETTING_STARTED, 36050},
    {IDM_PRODUCT_INFO, 36060},
};
constexpr ItemHelp TOOL_BAR_HELP[] = {
    {IDC_TOOL_BACKWARD, PANEL_BACKWARD}, {IDC_TOOL_FORWARD, PANEL_FORWARD}, {IDC_TOOL_OPEN, PANEL_OPEN_DOCUMENT}};
constexpr ItemHelp URL_BAR_HELP[] = {{IDC_URL_ENTRY, PANEL_URL_BAR}};
constexpr ItemHelp OPEN_HELP[] = {
    {IDC_OPEN_ADDRESS, 40010}, {ui::DID_OK, 45120}, {IDC_OPEN_CLEAR, PANEL_CLEAR}, CANCEL_HELP};
constexpr ItemHelp PRINT_HELP[] = {{IDC_PRINT_COPIES, 40070}, {IDC_PRINT_PRIORITY, 40080}, OK_HELP, CANCEL_HELP};
constexpr ItemHelp SETUP_HELP[] = {{IDC_SETUP_QUEUES, 40090}, {IDC_SETUP_JOB_PROPERTIES, 45030}, OK_HELP, CANCEL_HELP};
constexpr ItemHelp FIND_HELP[] = {{IDC_FIND_TEXT, 40260}, OK_HELP, CANCEL_HELP};
constexpr ItemHelp INPUT_HELP[] = {{IDC_INPUT_ANSWER, 40250}, OK_HELP, CANCEL_HELP};
constexpr ItemHelp SERVERS_HELP[] = {
    {IDC_SERVERS_HOME, 40100},
    {IDC_SERVERS_AUTOLOAD, 40110},
    {IDC_SERVERS_EMAIL, 40120},
    {IDC_SERVERS_NEWS, 40130},
    {IDC_SERVERS_PROXY, 40140},
    {IDC_SERVERS_SOCKS, 40150},
    OK_HELP,
    CANCEL_HELP,
};
constexpr ItemHelp VIEWERS_HELP[] = {
    {IDC_VIEWERS_TYPE, 40200},   {IDC_VIEWERS_PROGRAM, 40210}, {IDC_VIEWERS_CLEAR, PANEL_CLEAR},
    {IDC_VIEWERS_BROWSE, 45070}, {ui::DID_OK, 45050},          CANCEL_HELP,
};
constexpr ItemHelp CACHING_HELP[] = {
    {IDC_CACHE_DOCUMENTS, 40220}, {IDC_CACHE_IMAGES, 40230}, {IDC_CACHE_DISABLE, 40235}, OK_HELP, CANCEL_HELP,
};
constexpr ItemHelp QUICKLIST_HELP[] = {
    {IDC_QUICKLIST_ENTRIES, 40240},
    {IDC_QUICKLIST_ADD, 45090},
    {IDC_QUICKLIST_DELETE, 45100},
    {IDC_QUICKLIST_EDIT, 45110},
    {IDC_QUICKLIST_AS_TITLES, 40242},
    {IDC_QUICKLIST_AS_URLS, 40244},
    {ui::DID_OK, 45080},
    {ui::DID_CANCEL, 45130},
};
constexpr ItemHelp FONTS_HELP[] = {
    {IDC_FONT_NAME, 40160}, {IDC_FONT_SIZE, 40170}, {IDC_FONT_DEFAULTS, PANEL_DEFAULTS}, OK_HELP, CANCEL_HELP,
};

constexpr auto COLORS_HELP = [] {
    constexpr ItemHelp OTHERS[] = {
        {IDC_COLOR_TEXT, PANEL_COLOR_COMPONENT},
        {IDC_COLOR_LINKS, PANEL_COLOR_COMPONENT},
        {IDC_COLOR_VISITED, PANEL_COLOR_COMPONENT},
        {IDC_COLOR_BACKGROUND, PANEL_COLOR_COMPONENT},
        {IDC_COLOR_DEFAULTS, PANEL_DEFAULTS},
        OK_HELP,
        CANCEL_HELP,
    };
    std::array<ItemHelp, std::size(OTHERS) + gfx::INDEXED_COLOURS.size()> items{};
    auto next = std::copy(std::begin(OTHERS), std::end(OTHERS), items.begin());
    for (ui::Id button = IDC_COLOR_FIRST; next != items.end(); ++button) *next++ = {button, 40190};
    return items;
}();

constexpr help::WindowHelp HELP_TABLE[] = {
    {ID_MAIN_FRAME, 100, MENU_HELP},
    {ID_TOOL_BAR, 120, TOOL_BAR_HELP},
    {ID_VIEWER, 130},
    {ID_STATUS_BAR, 140},
    {ID_URL_BAR, PANEL_URL_BAR, URL_BAR_HELP},
    {IDD_OPEN_DOCUMENT, 200, OPEN_HELP},
    {IDD_FONTS, 900, FONTS_HELP},
    {IDD_COLORS, 1000, COLORS_HELP},
    {IDD_PRINT, 500, PRINT_HELP},
    {IDD_PRINTER_SETUP, 600, SETUP_HELP},
    {IDD_QUICKLIST, 1300, QUICKLIST_HELP},
    {IDD_CACHING, 1200, CACHING_HELP},
    {IDD_SERVERS, 800, SERVERS_HELP},
    {IDD_VIEWERS, 1100, VIEWERS_HELP},
    {IDD_INPUT, 1500, INPUT_HELP},
    {IDD_FIND, 700, FIND_HELP},
    {IDD_PRODUCT_INFO, PANEL_GETTING_STARTED},
};

// Empty while help is unavailable.
std::optional<help::Instance> instance;

help::Error showMenuTopic(ui::Id item) {
    switch (item) {
        case IDM_HELP_INDEX: return instance->showIndex();
        case IDM_GENERAL_HELP: return instance->showExtendedHelp();
        case IDM_KEYS_HELP: return instance->showKeysHelp();
        default: return instance->showUsingHelp();
    }
}

}  // namespace

help::Table helpTable() {
    return HELP_TABLE;
}

void InitHelp(ui::Window frame) {
    instance.emplace(help::Setup{LoadMessage(MSG_PRODUCT_NAME), HELP_FILE, HELP_TABLE});
    if (instance->error() != help::Error::None) {
        DestroyHelp();
        WarningBox(formatMessage(MSG_HELP_FILE_MISSING, HELP_FILE));
    } else if (!instance->associate(frame)) {
        DestroyHelp();
        WarningBox(LoadMessage(MSG_HELP_NOT_INITIALIZED));
    }
}

void DestroyHelp() {
    instance.reset();
}

void HelpMenu(ui::Id item) {
    if (item == IDM_GETTING_STARTED) return ShowHelpPanel(PANEL_GETTING_STARTED);
    if (instance && showMenuTopic(item) != help::Error::None) WarningBoxById(MSG_NO_HELP);
}

void ShowHelpPanel(help::Panel panel) {
    if (instance && instance->showPanel(panel) != help::Error::None) WarningBoxById(MSG_NO_HELP_FOR_ITEM);
}

std::optional<ui::Reply> MainWindowHelp(const ui::Message& message) {
    if (message.id == help::HM_QUERY_KEYS_HELP) return PANEL_KEYS;
    return std::nullopt;
}

}  // namespace browser
