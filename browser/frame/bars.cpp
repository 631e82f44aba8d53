#include "browser/frame/bars.h"

#include <algorithm>

#include "browser/frame/help.h"
#include "browser/frame/icons.h"
#include "browser/frame/main_menu.h"
#include "browser/frame/notices.h"
#include "platform/kernel/lookup.h"

namespace browser {
namespace {

using gfx::Relief;
using ui::Rect;

// --- Tool bar

constexpr int TOOL_BAR_HEIGHT = 32;
constexpr int TOOL_BUTTON_BOTTOM = 4;
constexpr ui::Size TOOL_BUTTON_SIZE{24, 24};

struct ToolButton {
    ui::Id id;
    ToolIcon icon;
    MenuId command;
    int x;
    const char* name;
};

constexpr ToolButton TOOL_BUTTONS[] = {
    {IDC_TOOL_BACKWARD, ToolIcon::Backward, IDM_BACKWARD, 12, "Backward"},
    {IDC_TOOL_FORWARD, ToolIcon::Forward, IDM_FORWARD, 44, "Forward"},
    {IDC_TOOL_OPEN, ToolIcon::Open, IDM_OPEN_DOCUMENT, 84, "Open document (URL)"},
    {IDC_TOOL_FONTS, ToolIcon::Fonts, IDM_FONTS, 116, "Fonts"},
    {IDC_TOOL_COLORS, ToolIcon::Colors, IDM_COLORS, 148, "Colors"},
    {IDC_TOOL_WEBMAP, ToolIcon::WebMap, IDM_WEBMAP, 180, "WebMap"},
    {IDC_TOOL_QUICKLIST, ToolIcon::QuickList, IDM_QUICKLIST_EDIT, 212, "QuickList"},
    {IDC_TOOL_QUICKLIST_ADD, ToolIcon::AddToQuickList, IDM_QUICKLIST_ADD, 244, "Add to QuickList"},
    {IDC_TOOL_PRINT, ToolIcon::Print, IDM_PRINT, 276, "Print"},
    {IDC_TOOL_HOME, ToolIcon::Home, IDM_HOME, 308, "Home document"},
};

// 0 when the id is no button's.
ui::Id commandOf(ui::Id buttonId) {
    const ToolButton* button = kernel::findEntry(TOOL_BUTTONS, buttonId, &ToolButton::id);
    return button ? button->command : 0;
}

void enableToolButtons(ui::Window bar, bool enable) {
    for (const ToolButton& button : TOOL_BUTTONS) bar.item(button.id).enable(enable);
}

void enableNavigation(ui::Window bar, const WebMap& webMap) {
    bar.item(IDC_TOOL_BACKWARD).enable(webMap.canGoBackward());
    bar.item(IDC_TOOL_FORWARD).enable(webMap.canGoForward());
    EnableMenuItem(bar, IDM_BACKWARD, webMap.canGoBackward());
    EnableMenuItem(bar, IDM_FORWARD, webMap.canGoForward());
}

class ToolBarProc {
public:
    explicit ToolBarProc(const WebMap& webMap) : webMap_(&webMap) {}

    ui::Reply operator()(ui::Window bar, ui::Message& message) {
        switch (message.id) {
            case ui::WM_PAINT: message.get(ui::WM_PAINT).ps.drawBorder(bar.bounds(), 1, Relief::Raised); return 0;
            case ui::WM_COMMAND:
                if (const ui::Id command = commandOf(message.get(ui::WM_COMMAND).id)) {
                    bar.parent().send(ui::WM_COMMAND, {command});
                }
                return 0;
            case ui::WM_CONTROLPOINTER:
                if (!busy_) MenuHelpLine(commandOf(message.get(ui::WM_CONTROLPOINTER)));
                return 0;
            case ui::WM_CHAR: return viewerWindow().send(message);
            case SETBARBUSY: setBusy(bar, message.get(SETBARBUSY)); return 0;
            default: return ui::defaultProc(bar, message);
        }
    }

private:
    void setBusy(ui::Window bar, bool busy) {
        busy_ = busy;
        enableToolButtons(bar, !busy);
        if (!busy) enableNavigation(bar, *webMap_);
    }

    const WebMap* webMap_;
    bool busy_ = false;
};

// --- Status bar

constexpr int STATUS_FIELD_HEIGHT = 20;

Rect statusField(int barWidth) {
    return Rect::at({8, 4}, {barWidth - 16, STATUS_FIELD_HEIGHT});
}
Rect statusText(int barWidth) {
    return Rect::at({12, 4}, {barWidth - 20, STATUS_FIELD_HEIGHT});
}

ui::Reply StatusBarProc(ui::Window bar, ui::Message& message) {
    switch (message.id) {
        case PLACEBAR: {
            const int width = message.get(PLACEBAR).width;
            bar.setRect({0, 0, width, STATUS_BAR_HEIGHT});
            bar.item(IDC_STATUS_TEXT).setRect(statusText(width));
            return 0;
        }
        case ui::WM_PAINT:
            message.get(ui::WM_PAINT).ps.drawBorder(statusField(bar.size().width).grown(1), 1, Relief::Sunken);
            return 0;
        default: return ui::defaultProc(bar, message);
    }
}

// --- URL bar

constexpr int MAX_URL_LENGTH = 4096;

Rect urlEntry(int barWidth) {
    return Rect::at({16, 3}, {barWidth - 72, 22});
}

bool isPlainEnter(const ui::Key& key) {
    return key.isEnter() && key.down() && !key.has(ui::KC_CTRL);
}

ui::Reply UrlBarProc(const std::function<void(std::string)>& open, ui::Window bar, ui::Message& message) {
    const auto entry = [bar] { return bar.item(IDC_URL_ENTRY); };
    switch (message.id) {
        case PLACEBAR: {
            const ui::Size client = message.get(PLACEBAR);
            bar.setRect({0, client.height - URL_BAR_HEIGHT, client.width, client.height});
            entry().setRect(urlEntry(client.width));
            return 0;
        }
        case ui::WM_PAINT: message.get(ui::WM_PAINT).ps.drawBorder(bar.bounds(), 1, Relief::Flat); return 0;
        case ui::WM_CHAR:
            if (isPlainEnter(message.get(ui::WM_CHAR))) {
                open(entry().text());
                viewerWindow().setFocus();
            }
            return true;
        case SHOWURLBAR: bar.show(message.get(SHOWURLBAR)); return 0;
        case SETBARBUSY: entry().enable(!message.get(SETBARBUSY)); return 0;
        case ui::WM_HELP: ShowHelpPanel(PANEL_URL_BAR); return true;
        default: return ui::defaultProc(bar, message);
    }
}

}  // namespace

ui::Window CreateToolBar(ui::Frame frame, const WebMap& webMap) {
    const ui::Window bar = ui::createWindow(
        {.parent = frame, .id = ID_TOOL_BAR, .rect = Rect::at({}, {frame.size().width, TOOL_BAR_HEIGHT})},
        ToolBarProc(webMap));
    bar.setBackground(gfx::CLR_PALEGRAY);
    for (const ToolButton& button : TOOL_BUTTONS) {
        ui::createControl(
            bar, ui::layout::iconButton(button.id, toolIcon(button.icon), button.name).with(ui::Style::NoFocus),
            Rect::at({button.x, TOOL_BUTTON_BOTTOM}, TOOL_BUTTON_SIZE));
    }
    enableNavigation(bar, webMap);
    frame.setToolBar(bar, TOOL_BAR_HEIGHT);
    return bar;
}

ui::Window CreateStatusBar(ui::Window client) {
    const ui::Window bar = ui::createWindow({.parent = client, .id = ID_STATUS_BAR}, StatusBarProc);
    bar.setBackground(gfx::CLR_PALEGRAY);
    const ui::Window text = ui::createControl(bar, ui::layout::text(IDC_STATUS_TEXT, " ").font("10.System VIO"));
    text.setForeground(gfx::CLR_BLACK);
    return bar;
}

ui::Window CreateUrlBar(ui::Window client, std::function<void(std::string)> open) {
    const ui::Window bar = ui::createWindow({.parent = client, .id = ID_URL_BAR, .style = ui::Style::Hidden},
                                            std::bind_front(UrlBarProc, std::move(open)));
    bar.setBackground(gfx::CLR_PALEGRAY);
    ui::createControl(bar, ui::layout::entry(IDC_URL_ENTRY).limit(MAX_URL_LENGTH).font("10.Helv"));
    return bar;
}

}  // namespace browser
