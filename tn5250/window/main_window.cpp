#include "tn5250/window/main_window.h"

#include "platform/kernel/exit_list.h"
#include "platform/kernel/format.h"
#include "platform/window/boxes.h"
#include "platform/window/clipboard.h"
#include "platform/window/system.h"
#include "tn5250/keys/normal_keys.h"
#include "tn5250/text/text_mode.h"
#include "tn5250/window/dialogs.h"
#include "tn5250/window/help.h"

namespace tn5250 {
namespace {

enum : ui::Id {
    IDM_EXIT_MENU = 101,
    IDM_EXIT = 102,
    IDM_RESUME = 103,
    IDM_CONFIGURATION = 104,
    IDM_MOUSE = 106,
    IDM_MARK = 114,
    IDM_COPY = 115,
    IDM_UNMARK = 116,
    IDM_REFRESH_KEYS = 117,
    IDM_HELP = 110,
    IDM_EXTENDED_HELP = 111,
    IDM_HELP_INDEX = 112,
    IDM_KEYS_HELP = 113,
    IDM_FONTS = 300,
    IDM_FIRST_FONT = 301,
};
constexpr ui::Id BLINK_TIMER = 512;
constexpr int LEFT_BUTTON = 1;
constexpr size_t SHORTEST_TITLE = 2;
constexpr const char* STARTUP_TITLE = "TN5250: Establishing connection";

// The text cell sizes on offer, as the items of the Fonts menu.
ui::MenuTable QueryVioFonts() {
    const auto sizes = ui::TextCells::cellSizes();
    if (sizes.empty()) {
        ui::messageBox({}, {"You have a display device driver problem! \nContact your PC supplier.\n\n",
                            "TN5250 Query Fonts", ui::Buttons::Ok, ui::Icon::Error});
        kernel::exitProcess(EXIT_FAILURE);
    }
    ui::MenuTable fonts;
    for (const ui::Size size : sizes) {
        fonts.push_back(
            {IDM_FIRST_FONT + static_cast<int>(fonts.size()), kernel::format("%d X %d", size.width, size.height)});
    }
    return fonts;
}

ui::MenuTable mainMenu() {
    return {
        {IDM_MARK, "~Mark", {{IDM_COPY, "~Copy to Clipboard"}, {IDM_UNMARK, "~UnMark"}}},
        {IDM_CONFIGURATION, "C~onfiguration", {{IDM_MOUSE, "~Mouse..."}, {IDM_REFRESH_KEYS, "~Refresh Key Mapping"}}},
        {IDM_FONTS, "~Fonts", QueryVioFonts()},
        {IDM_EXIT_MENU, "E~xit", {{IDM_EXIT, "E~xit TN5250"}, {IDM_RESUME, "~Resume "}}},
        {IDM_HELP,
         "~Help",
         {{IDM_EXTENDED_HELP, "~Extended help..."},
          {IDM_HELP_INDEX, "Help ~Index..."},
          {IDM_KEYS_HELP, "~Keys help..."}}}};
}

// Takes a submenu with all its items.
void DeleteMenuItem(ui::Frame frame, ui::Id item) {
    frame.menu().deleteItem(item);
}

// A terminal on its foot, with three lines of text.
gfx::Bitmap programIcon() {
    return gfx::Bitmap::drawn({32, 32}, [](gfx::PresentationSpace& ps) {
        ps.fillRect({8, 1, 24, 6}, gfx::CLR_DARKGRAY);
        ps.fillRect({1, 6, 31, 31}, gfx::CLR_PALEGRAY);
        ps.fillRect({3, 8, 29, 29}, gfx::CLR_BLACK);
        for (const ui::Rect line : {ui::Rect{6, 23, 26, 25}, {6, 18, 20, 20}, {6, 13, 11, 15}})
            ps.fillRect(line, gfx::CLR_GREEN);
    });
}

}  // namespace

void RefreshDisplay(Session& session) {
    if (!session.text.flags.TextFormatDefined) session.screen.showAll();
    if (session.text.flags.TextFormatDefined) ShowTextRange(session, 0, session.screen.size().positions());
    session.display.FlushDisplay();
}

MainWindow::MainWindow(const Options& options, Guard guard) : guard_(std::move(guard)), options_(options) {
    CreateMainFrame();
}

// Until the session starts, the title says that it is on its way.
void MainWindow::CreateMainFrame() {
    frame_ = ui::createFrame({.id = ID_MAIN_FRAME,
                              .title = STARTUP_TITLE,
                              .className = "AVIO",
                              .menu = mainMenu(),
                              .icon = programIcon(),
                              .scrollBars = true,
                              .clientStyle = ui::Style::AllKeys},
                             std::bind_front(&MainWindow::WndProc, this));
    view_ = std::make_unique<ScreenView>(frame_, options_);
    // Without a help file the menu has no Help at all.
    if (!HelpAvailable()) DeleteMenuItem(frame_, IDM_HELP);
    AssociateHelp(frame_);
    checkFontItem();
    restoreFramePlace(frame_);
    frame_.show();
}

void MainWindow::SetupMainWindow(SharedSession& session) {
    const bool titled = options_.title.size() >= SHORTEST_TITLE;
    frame_.setText(titled ? kernel::format("%s : %s", options_.title, options_.host) : options_.host);
    readKeyMap();
    session_ = &session;
    tracker_.InitMouseTracker(frame_.client());
    frame_.client().setFocus();
    if (options_.blinkInterval.count() != 0) frame_.client().startTimer(BLINK_TIMER, options_.blinkInterval);
}

void MainWindow::saveSettings() {
    if (!session_) return;
    saveFramePlace(frame_);
    saveCellSize(view_->cellSize());
}

ui::Reply MainWindow::WndProc(ui::Window client, ui::Message& message) {
    if (!view_) return ui::defaultProc(client, message);
    switch (message.id) {
        case DRAW: message.get(DRAW)(); return 0;
        case ui::WM_SIZE: view_->fit(); return 0;
        case ui::WM_VSCROLL: view_->scroll(message.get(ui::WM_VSCROLL), true); return 0;
        case ui::WM_HSCROLL: view_->scroll(message.get(ui::WM_HSCROLL), false); return 0;
        case ui::WM_COMMAND: MenuCommand(message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_CLOSE: confirmExit(); return 0;
        case ui::WM_SETFOCUS: keyMap_.forgetLoneModifier(); return 0;
        default: return session_ && handleSessionMessage(message) ? true : ui::defaultProc(client, message);
    }
}

bool MainWindow::handleSessionMessage(ui::Message& message) {
    if (message.id >= ui::WM_MOUSEMOVE && message.id <= ui::WM_BUTTON3DBLCLK) {
        if (message.id != ui::WM_MOUSEMOVE) keyMap_.forgetLoneModifier();
        tracker_.TrackMouse(message);
        return true;
    }
    switch (message.id) {
        case ui::WM_CHAR: pressKey(message.get(ui::WM_CHAR)); return true;
        case MOUSE_EVENT:
            withScreen([&](Session& session) { MouseActions(session, message.get(MOUSE_EVENT)); });
            return true;
        case ui::WM_TIMER:
            message.get(ui::WM_TIMER) == BLINK_TIMER ? view_->blinkCursor() : tracker_.TrackMouse(message);
            return true;
        default: return false;
    }
}

void MainWindow::withScreen(const std::function<void(Session&)>& work) {
    if (!session_) return;
    guard_([&] {
        // The sleep serves sent messages: the thread that holds the lock may be waiting for an answer to a dialog.
        std::optional<SharedSession::Locked> session;
        while (!(session = session_->tryLock())) kernel::sleep(kernel::Milliseconds(1));
        work(**session);
        RefreshDisplay(**session);
    });
}

void MainWindow::pressKey(const ui::Key& key) {
    if (key.down() && key.has(ui::KC_INVALIDCOMP)) ui::beep(ui::WA_ERROR);
    for (const kernel::Bytes& entry : keyMap_.TranslateCharMessage(key)) {
        withScreen([&](Session& session) { QueueKeyFunction(session, entry); });
    }
}

// For a key that stands for a mouse action, while the session is in hand.
void MainWindow::queueKey(Session& session, const ui::Key& key) {
    for (const kernel::Bytes& entry : keyMap_.TranslateCharMessage(key)) QueueKeyFunction(session, entry);
}

void MainWindow::MenuCommand(ui::Id item) {
    const auto sizes = ui::TextCells::cellSizes();
    switch (item) {
        case IDM_COPY: return withScreen(CopyMarkToClipboard);
        case IDM_UNMARK: return withScreen(Unmark);
        case IDM_MOUSE: return editMouseBindings(frame_, mouse_);
        case IDM_EXIT: return confirmExit();
        case IDM_EXTENDED_HELP: return ShowHelpPanel(frame_, frame_.text(), PANEL_EXTENDED_HELP);
        case IDM_HELP_INDEX: return ShowHelpIndex(frame_, frame_.text());
        case IDM_KEYS_HELP: return ShowHelpPanel(frame_, frame_.text(), PANEL_KEYS);
        case IDM_REFRESH_KEYS:
            if (readKeyMap()) return;
            ui::messageBox(frame_,
                           {"Unable to find and open TN5250.KEY.", frame_.text(), ui::Buttons::Ok, ui::Icon::Warning});
            return;
        default:
            if (item < IDM_FIRST_FONT || item >= IDM_FIRST_FONT + std::ssize(sizes)) return;
            view_->setCellSize(sizes[item - IDM_FIRST_FONT]);
            checkFontItem();
    }
}

void MainWindow::checkFontItem() {
    ui::Id item = IDM_FIRST_FONT;
    for (const ui::Size size : ui::TextCells::cellSizes()) frame_.menu().checkItem(item++, size == view_->cellSize());
}

bool MainWindow::readKeyMap() {
    return keyMap_.ReadKeyMapFile([&](const std::string& fault) {
        ui::messageBox(frame_, {fault, "Reading TN5250.KEY", ui::Buttons::Ok, ui::Icon::Warning});
    });
}

void MainWindow::confirmExit() {
    const ui::Box question{"Do you wish to end the Program ?", frame_.text(), ui::Buttons::YesNo, ui::Icon::Warning};
    if (ui::messageBox(frame_, question) == ui::Answer::Yes) frame_.post(ui::WM_QUIT);
}

void MainWindow::MouseActions(Session& session, const MouseEvent& event) {
    switch (event.kind) {
        case MouseEvent::SingleClick:
        case MouseEvent::DoubleClick: return click(session, event);
        case MouseEvent::DragStart: return session.display.startMark(view_->WindowPointToCell(event.press.at));
        case MouseEvent::DragMove:
            session.display.extendMark(view_->WindowPointToCell(event.current));
            return view_->scrollTowards(view_->WindowPointToCell(event.current));
        default: return;
    }
}

void MainWindow::click(Session& session, const MouseEvent& event) {
    constexpr ui::KeyFlags ALL_MODIFIERS = ui::KC_SHIFT | ui::KC_CTRL | ui::KC_ALT;
    const ui::KeyFlags modifiers = event.press.modifiers & ALL_MODIFIERS;
    if (modifiers == ALL_MODIFIERS) return;
    const GridPoint cell = view_->WindowPointToCell(event.press.at);
    session.screen.SetCursorAddress(session.screen.size().at(cell.row + 1, cell.column + 1));
    const bool twice = event.kind == MouseEvent::DoubleClick;
    if (event.button == LEFT_BUTTON && modifiers == ui::KC_CTRL) return PasteMarkedRow(session, twice);
    SendMouseBinding(session, mouse_.bindingOf(event.button, twice));
}

void MainWindow::SendMouseBinding(Session& session, int binding) {
    if (binding == 0) return;
    queueKey(session, ui::Key::of(binding == ENTER_BINDING ? ui::VK_NEWLINE : ui::VirtualKey(ui::VK_F1 + binding - 1)));
}

void MainWindow::PasteMarkedRow(Session& session, bool thenEnter) {
    const auto rows = session.display.markedRows();
    if (rows.empty()) return;
    for (const uint8_t character : rows.front()) QueueKeyFunction(session, kernel::Bytes{STRING, character});
    if (thenEnter) QueueKeyFunction(session, kernel::Bytes{ENTER});
}

void MainWindow::CopyMarkToClipboard(Session& session) {
    std::string text;
    for (const std::string& row : session.display.markedRows()) text += row + "\r\n";
    if (!text.empty()) ui::setClipboardText(text);
    Unmark(session);
}

void MainWindow::Unmark(Session& session) {
    session.display.removeMark();
}

}  // namespace tn5250
