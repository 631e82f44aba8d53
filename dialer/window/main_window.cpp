#include "dialer/window/main_window.h"

#include <algorithm>
#include <array>

#include "platform/account/resources.h"
#include "platform/account/window_helpers.h"
#include "platform/graphics/font.h"
#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;

constexpr int LINE_HEIGHT = 17;
constexpr int FIELD_WIDTH = 72;
constexpr int BORDER_GAP = 3;
// The sunken border sits this far outside its field, within the gap that parts it from the next one.
constexpr int BORDER_OUTSET = 1;
constexpr ui::Size INITIAL_SIZE = {520, 340};
constexpr ui::Size MINIMUM_CLIENT = {242, 53};
constexpr auto SECOND = 1s;
constexpr std::string_view SETTINGS_OBJECT = "<ZORVAT_DIALER>";
constexpr std::string_view ASSIST_OBJECT = "<ZORVAT_ASSIST>";
constexpr std::string_view TRACE_FILE = "Dialer.txt";
// What the assistance dialog ends with: close the dialer, or open the settings.
constexpr ui::Reply ASSIST_RESULT_CLOSE = 1;
constexpr ui::Reply ASSIST_RESULT_SETTINGS = 0;
constexpr ui::Id FIELDS[] = {IDC_STATUS_LINE, IDC_CLOCK, IDC_SENT, IDC_RECEIVED, IDC_THROUGHPUT};
// By Counter.
constexpr ui::Id COUNTER_FIELDS[] = {IDC_SENT, IDC_RECEIVED, IDC_THROUGHPUT};

constexpr int MARK_SIZE = 7;
// Between the number and its mark, and between the mark and the field's right edge.
constexpr int MARK_MARGIN = 2;

// A counter field: the number right-aligned, followed by its mark. The marks of the code page are triangles, which
// the screen's character set lacks, so they are drawn.
ui::Reply CounterProc(ui::Window field, ui::Message& message) {
    if (message.id != ui::WM_PAINT) return ui::defaultProc(field, message);
    gfx::PresentationSpace& ps = message.get(ui::WM_PAINT).ps;
    std::string text = field.text();
    const char mark = text.empty() ? '\0' : text.back();
    const bool marked = mark == SENT_MARK || mark == RECEIVED_MARK;
    if (marked) text.pop_back();
    const gfx::Font font(gfx::parseFontName("8.Helv"));
    ps.setFont(font);
    const ui::Size size = field.size();
    const int markWidth = marked ? MARK_SIZE + MARK_MARGIN : 0;
    const int baseline = (size.height - font.metrics().maxBaselineExtent) / 2 + font.metrics().maxDescender;
    ps.drawText({size.width - markWidth - font.width(text) - MARK_MARGIN, std::max(0, baseline)}, text);
    if (marked) {
        const int left = size.width - MARK_SIZE - MARK_MARGIN, bottom = (size.height - MARK_SIZE) / 2;
        const std::array<ui::Point, 3> up = {
            ui::Point{left, bottom}, {left + MARK_SIZE, bottom}, {left + MARK_SIZE / 2, bottom + MARK_SIZE}};
        const std::array<ui::Point, 3> down = {ui::Point{left, bottom + MARK_SIZE},
                                               {left + MARK_SIZE, bottom + MARK_SIZE},
                                               {left + MARK_SIZE / 2, bottom}};
        ps.drawPolygon(mark == SENT_MARK ? up : down, gfx::Shape::Fill);
    }
    return 0;
}

// A one-pel sunken border a little outside the field.
void DrawFieldBorder(gfx::PresentationSpace& ps, const ui::Rect& field) {
    ps.drawBorder({field.left - BORDER_OUTSET, field.bottom - BORDER_OUTSET, field.right + BORDER_OUTSET,
                   field.top + BORDER_OUTSET},
                  1, gfx::Relief::Sunken);
}

std::string clockText(int seconds) {
    return durationText(seconds, "%d:%02d", "%d:%02d:%02d");
}

}  // namespace

MainWindow::MainWindow(const CommandLine& line, kernel::NamedEvent* readyEvent)
    : session_(*this), registration_(line.registration), helpAtStart_(line.helpAtStart) {
    session_.setReadyEvent(readyEvent);
    if (line.registration) {
        session_.setRegistrationMode(line.registrationNumber.empty() ? account::RestoreSignUpNumber()
                                                                     : line.registrationNumber);
    }
    if (line.credentials)
        session_.setCommandLineCredentials({line.account, line.userId, line.password, ""}, line.withPassword);
    frame_ =
        ui::createFrame({.id = account::ID_DIALER_FRAME,
                         .title = std::string(PROGRAM_TITLE),
                         .className = "ZorvatDialer",
                         .menu = account::dialerMenu(),
                         .icon = account::dialerIcon(),
                         .size = INITIAL_SIZE},
                        [this](ui::Window window, ui::Message& message) { return DialerWindowProc(window, message); });
    frameDefault_ =
        frame_.subclass([this](ui::Window window, ui::Message& message) { return DialerFrameProc(window, message); });
    frame_.send(WM_MINIMUM_CLIENT, MINIMUM_CLIENT);
    help_ = std::make_unique<help::Instance>(help::Setup{.title = std::string(account::HELP_TITLE),
                                                         .libraries = std::string(account::HELP_LIBRARY),
                                                         .table = account::helpTable()});
    help_->associate(frame_);
    account::InitializeAcctHwndHelp(help_.get());
    if (auto position = account::RestoreWindowPosition()) account::RestoreDialerWindowPosition(frame_, *position);
    if (registration_) frame_.setState(ui::FrameState::Minimized);
    frame_.show();
    trace_.setFocus();
    instance_ = std::make_unique<account::DialerInstance>([this](std::string_view word) {
        frame_.activate();
        if (word == account::WORD_DIAL) client_.post(ui::WM_COMMAND, {IDM_DIAL});
    });
    if (helpAtStart_) client_.post(WM_SHOW_START_HELP);
    const account::PhoneData phone = account::RestorePhoneData();
    if ((phone.dialAtStart && !account::RestoreLastUserData().userId.empty()) || registration_)
        client_.post(ui::WM_COMMAND, {IDM_DIAL});
}

MainWindow::~MainWindow() {
    account::InitializeAcctHwndHelp(nullptr);
    instance_.reset();
}

// --- FrontEnd

// Whether the trace is empty is decided when the line reaches the window: a line from another thread is still on its
// way when one of the window's own arrives.
void MainWindow::traceLine(std::string_view line) {
    if (trace_) ui::Editor(trace_).appendLine(line);
}

void MainWindow::showBox(std::string_view text, std::string_view caption, std::stop_token stop) {
    ui::messageBox({}, {std::string(text), std::string(caption), ui::Buttons::Ok, ui::Icon::Warning}, stop);
}

bool MainWindow::askYesNo(std::string_view text, std::stop_token stop) {
    return account::AskYesNo(text, stop);
}

void MainWindow::showStatusText(std::string_view text) {
    client_.item(IDC_STATUS_LINE).setText(text);
    if (auto dialog = loginDialog()) dialog.item(account::IDC_STATUS).setText(text);
}

bool MainWindow::hasLoginDialog() {
    return loginDialog().exists();
}

void MainWindow::notifyLoginDialog() {
    loginDialog().post(WM_STATUS_CHANGED);
}

void MainWindow::sendCommand(Command command, int source) {
    client_.send(ui::WM_COMMAND,
                 {command, source == FROM_USER ? ui::Command::Source::Menu : ui::Command::Source::Program});
}

void MainWindow::postCommand(Command command) {
    client_.post(ui::WM_COMMAND, {command});
}

void MainWindow::stopClock() {
    client_.send(WM_STOP_CLOCK);
}

void MainWindow::closeMainWindow() {
    frame_.post(ui::WM_CLOSE);
}

void MainWindow::showCounter(Counter counter, std::string_view text) {
    const ui::Window field = client_.item(COUNTER_FIELDS[static_cast<size_t>(counter)]);
    field.setText(text);
    field.invalidate();
}

bool MainWindow::traceHasFocus() {
    return ui::focusWindow() == trace_;
}

void MainWindow::FocusFirstEmptyField() {
    ui::onToolkitThread([this] {
        const ui::Window dialog = loginDialog();
        if (!dialog) return;
        if (registration_) return dialog.setFocus();
        for (const ui::Id field : {account::IDC_ACCOUNT, account::IDC_USER_ID, account::IDC_PASSWORD}) {
            if (dialog.item(field).text().empty() || field == account::IDC_PASSWORD)
                return dialog.item(field).setFocus();
        }
    });
}

void MainWindow::enableTraceUpdates(bool enabled) {
    trace_.enableUpdates(enabled);
}

void MainWindow::beep(int hertz, int milliseconds) {
    ui::beep({hertz, milliseconds});
}

void MainWindow::openTimeoutWarning(int mode) {
    ui::runDialog(client_, account::timeoutWarningDialog(), [this, mode](ui::Window dialog, ui::Message& message) {
        return TimeoutWarningDlgProc(dialog, message, mode);
    });
}

void MainWindow::closeTimeoutWarning() {
    if (const ui::Window warning(warningDialog_.load()); warning.exists()) ui::dismissDialog(warning, 0);
}

// --- Main window

// The frame keeps the smallest client area it is given: Qt's minimum size holds both resizing and tracking to it.
ui::Reply MainWindow::DialerFrameProc(ui::Window frame, ui::Message& message) {
    if (message.id != WM_MINIMUM_CLIENT) return frameDefault_(frame, message);
    const ui::Frame dialerFrame(frame);
    dialerFrame.setMinimumSize(dialerFrame.sizeForClient(message.get(WM_MINIMUM_CLIENT)));
    return 0;
}

ui::Reply MainWindow::DialerWindowProc(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case ui::WM_CREATE: create(window); return 0;
        case ui::WM_SIZE: layout(message.get(ui::WM_SIZE).to); return 0;
        case ui::WM_PAINT: paintBorders(message.get(ui::WM_PAINT).ps); return 0;
        case ui::WM_COMMAND: {
            const auto& command = message.get(ui::WM_COMMAND);
            onCommand(command.id, command.source == ui::Command::Source::Menu ||
                                      command.source == ui::Command::Source::Accelerator);
            return 0;
        }
        case ui::WM_TIMER:
            if (message.get(ui::WM_TIMER) == CLOCK_TIMER) tick();
            return 0;
        case WM_STOP_CLOCK:
            window.stopTimer(CLOCK_TIMER);
            clockRunning_ = false;
            return 0;
        case WM_OPEN_ASSISTANCE: runAssistance(); return 0;
        case WM_SHOW_START_HELP: help_->showPanel(account::HELP_COMMAND_LINE); return 0;
        case account::WM_LIMIT_CHANGED: {
            const auto& change = message.get(account::WM_LIMIT_CHANGED);
            session_.changeLimit(change.which, change.seconds);
            return 0;
        }
        case ui::WM_INITMENU:
            if (message.get(ui::WM_INITMENU) == account::IDM_POPUP) {
                const bool any = ui::Editor(trace_).length() > 1;
                for (const ui::Id item : {IDM_SAVE, IDM_COPY, IDM_PRINT}) popup_.enableItem(item, any);
            }
            return 0;
        case ui::WM_MINMAXFRAME:
            if (message.get(ui::WM_MINMAXFRAME) == ui::FrameState::Minimized) savePosition();
            return 0;
        case ui::WM_CLOSE:
            if (session_.hangUpEnabled() && !session_.isIdle()) hangUp(false);
            savePosition();
            closeLoginDialog();
            session_.TraceDetail("Dialer closed");
            trace_ = {};
            window.post(ui::WM_QUIT);
            return 0;
        default: return ui::defaultProc(window, message);
    }
}

void MainWindow::create(ui::Window client) {
    using namespace ui::layout;
    client_ = client;
    for (const ui::Id id : {IDC_STATUS_LINE, IDC_CLOCK}) {
        ui::Window field =
            ui::createControl(client, text(id).with(id == IDC_CLOCK ? ui::Style::Right : ui::Style::None));
        field.setFont("8.Helv");
        field.setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
    }
    for (const ui::Id id : COUNTER_FIELDS)
        ui::createWindow({.parent = client, .id = id}, CounterProc).setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
    client.setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
    client.item(IDC_STATUS_LINE).setText("Press \"Dial\" to connect to the Internet.");
    client.item(IDC_CLOCK).setText("0:00");
    trace_ = ui::createControl(client, editor(IDC_TRACE).with(ui::Style::ReadOnly | ui::Style::WordWrap));
    trace_.setFont("10.Helv");
    trace_.setBackground(gfx::SYSCLR_WINDOW);
    traceDefault_ =
        trace_.subclass([this](ui::Window window, ui::Message& message) { return TraceWindowProc(window, message); });
    popup_ = ui::createPopupMenu(client, account::IDM_POPUP, account::traceMenu());
    ui::Frame(ui::frameOf(client)).menu().enableItem(IDM_HANGUP, false);
    session_.showNoTraffic();
    if (!registration_ && !session_.hasCommandLineCredentials() && account::QueryNumAccounts() == 0 &&
        account::RestoreLastUserData().userId.empty())
        client.post(WM_OPEN_ASSISTANCE);
}

void MainWindow::layout(ui::Size size) {
    const int bottom = BORDER_GAP;
    const int second = bottom + LINE_HEIGHT + 2 * BORDER_GAP;
    const int right = size.width - BORDER_GAP;
    client_.item(IDC_STATUS_LINE)
        .setRect({BORDER_GAP, bottom, right - FIELD_WIDTH - 2 * BORDER_GAP, bottom + LINE_HEIGHT});
    client_.item(IDC_CLOCK).setRect({right - FIELD_WIDTH, bottom, right, bottom + LINE_HEIGHT});
    client_.item(IDC_SENT).setRect({right - FIELD_WIDTH, second, right, second + LINE_HEIGHT});
    client_.item(IDC_RECEIVED)
        .setRect({right - 2 * FIELD_WIDTH - 2 * BORDER_GAP, second, right - FIELD_WIDTH - 2 * BORDER_GAP,
                  second + LINE_HEIGHT});
    client_.item(IDC_THROUGHPUT)
        .setRect({BORDER_GAP, second, right - 2 * FIELD_WIDTH - 4 * BORDER_GAP, second + LINE_HEIGHT});
    const int traceBottom = second + LINE_HEIGHT + BORDER_GAP;
    trace_.setRect({0, traceBottom, size.width, std::max(traceBottom, size.height)});
}

void MainWindow::paintBorders(gfx::PresentationSpace& ps) {
    for (const ui::Id id : FIELDS) DrawFieldBorder(ps, client_.item(id).rect());
}

ui::Reply MainWindow::TraceWindowProc(ui::Window window, ui::Message& message) {
    if (message.id == ui::WM_CHAR) {
        const ui::Key& key = message.get(ui::WM_CHAR);
        if (!key.down()) return traceDefault_(window, message);
        if (key.has(ui::KC_CHAR)) {
            switch (key.character) {
                case '?': onCommand(IDM_HELP, true); return 1;
                case 'D':
                case 'd': onCommand(IDM_DIAL, true); return 1;
                case 'H':
                case 'h': onCommand(IDM_HANGUP, true); return 1;
                case 'S':
                case 's': onCommand(IDM_SETTINGS, true); return 1;
                default: break;
            }
        }
        if (key.has(ui::KC_CHAR) || key.virtualKey == ui::VK_SPACE) {
            const ui::Size size = window.size();
            popUpMenu(window.toScreen({size.width / 2, size.height / 2}));
            return 1;
        }
    }
    if (message.id == ui::WM_BUTTON2DOWN) {
        popUpMenu(window.toScreen(message.get(ui::WM_BUTTON2DOWN).at));
        return 1;
    }
    return traceDefault_(window, message);
}

void MainWindow::popUpMenu(ui::Point screen) {
    popup_.popUp(client_.fromScreen(screen), IDM_SAVE);
}

void MainWindow::onCommand(ui::Id id, bool fromUser) {
    switch (id) {
        case IDM_DIAL: dial(); break;
        case IDM_HANGUP: hangUp(fromUser); break;
        case IDM_SETTINGS: openSettings(); break;
        case IDM_HELP: help_->showPanel(account::HELP_DIALER); break;
        case IDM_SAVE: account::CopyMLEToFile(trace_, TRACE_FILE); break;
        case IDM_COPY: account::CopyMLEToClipboard(trace_); break;
        case IDM_PRINT: account::PrintMLEToDefault(trace_); break;
        default: break;
    }
}

void MainWindow::dial() {
    if (!session_.isIdle()) return ui::beep(ui::WA_ERROR);
    trace_.setText("");
    frame_.menu().enableItem(IDM_DIAL, false);
    if (!session_.startDial()) return;
    openLoginDialog();
    FocusFirstEmptyField();
    client_.startTimer(CLOCK_TIMER, SECOND);
    clockRunning_ = true;
}

void MainWindow::hangUp(bool fromUser) {
    if (!session_.hangUpEnabled()) return ui::beep(ui::WA_ERROR);
    session_.setHangUpEnabled(false);
    if (fromUser && session_.storedStatus() == StatusCode::Connected && session_.bytesCounted() &&
        !account::AskYesNo("Do you want to disconnect from the Internet?", {})) {
        session_.setHangUpEnabled(true);
        return;
    }
    frame_.menu().enableItem(IDM_HANGUP, false);
    if (fromUser) session_.TraceLine("Hang up pressed");
    closeLoginDialog();
    client_.stopTimer(CLOCK_TIMER);
    clockRunning_ = false;
    session_.HangUp();
    frame_.menu().enableItem(IDM_DIAL, true);
    session_.finishHangUp();
}

void MainWindow::openSettings() {
    auto object = shell::findObject(SETTINGS_OBJECT);
    if (!object) {
        showBox("The settings notebook object could not be found.  This program was not installed properly.",
                PROGRAM_TITLE, {});
        return;
    }
    (void)shell::applySetup(**object, "OPEN=SETTINGS");
    (void)shell::applySetup(**object, "OPEN=SETTINGS");
}

void MainWindow::tick() {
    const std::time_t now = std::time(nullptr);
    if (session_.clockTick(now)) frame_.menu().enableItem(IDM_HANGUP, true);
    if (client_.item(IDC_CLOCK).isVisible()) client_.item(IDC_CLOCK).setText(clockText(session_.connectedSeconds()));
}

ui::Reply MainWindow::AssistanceDlgProc(ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) dialog.centreOnScreen();
    if (message.id != ui::WM_COMMAND) return ui::defaultProc(dialog, message);
    switch (message.get(ui::WM_COMMAND).id) {
        case account::IDC_ASSISTANCE:
            if (auto assist = shell::findObject(ASSIST_OBJECT)) {
                account::SetRegisteringFlag();
                (void)shell::applySetup(**assist, "OPEN=DEFAULT");
            } else {
                ui::messageBox(dialog, {"The Customer Assistance object could not be found. This program was not "
                                        "installed properly.",
                                        std::string(PROGRAM_TITLE), ui::Buttons::Ok, ui::Icon::Warning});
            }
            ui::dismissDialog(dialog, ASSIST_RESULT_CLOSE);
            return 0;
        case account::IDC_ENTER_SETTINGS: ui::dismissDialog(dialog, ASSIST_RESULT_SETTINGS); return 0;
        case account::IDC_NOT_IMPLEMENTED: account::NotImplemented(dialog); return 0;
        default: ui::dismissDialog(dialog, ASSIST_RESULT_CLOSE); return 0;
    }
}

void MainWindow::runAssistance() {
    const ui::Reply result =
        ui::runDialog(client_, account::assistanceDialog(),
                      [this](ui::Window dialog, ui::Message& message) { return AssistanceDlgProc(dialog, message); });
    if (result == ASSIST_RESULT_CLOSE)
        frame_.post(ui::WM_CLOSE);
    else
        onCommand(IDM_SETTINGS, false);
}

void MainWindow::savePosition() {
    if (!registration_) account::SaveDialerWindowPosition(frame_);
}

// --- Time-limit warning

ui::Reply MainWindow::TimeoutWarningDlgProc(ui::Window dialog, ui::Message& message, int mode) {
    enum : ui::Id { WARNING_TIMER = 1 };
    struct State {
        std::time_t deadline = 0;
    };
    switch (message.id) {
        case ui::WM_INITDLG: {
            warningDialog_ = dialog.handle();
            dialog.centreOnScreen();
            dialog.item(account::IDC_WARNING_TEXT)
                .setText(mode == LIMIT_INACTIVITY
                             ? "The inactivity timeout for the connection to the Internet is about to expire.  The "
                               "connection will be automatically disconnected when the timer in this window reaches "
                               "zero unless you respond to this warning or data is sent or received."
                             : "The call duration timeout for the connection to the Internet is about to expire.  The "
                               "connection will be automatically disconnected when the timer in this window reaches "
                               "zero unless you respond to this warning.");
            for (const int hertz : ALARM_HERTZ) ui::beep({hertz, ALARM_MS});
            auto state = std::make_shared<State>();
            state->deadline = std::time(nullptr) + session_.limits().warning - 1;
            dialog.setData(state);
            dialog.startTimer(WARNING_TIMER, SECOND);
            return 0;
        }
        case ui::WM_TIMER: {
            const long left = static_cast<long>(dialog.data<State>()->deadline - std::time(nullptr));
            dialog.item(account::IDC_TIME_LEFT)
                .setText(kernel::format("%01d:%02d", std::max(0L, left) / SECONDS_PER_MINUTE,
                                        std::max(0L, left) % SECONDS_PER_MINUTE));
            if (left <= 1) ui::dismissDialog(dialog, 0);
            return 0;
        }
        case ui::WM_COMMAND:
            switch (message.get(ui::WM_COMMAND).id) {
                case account::IDC_RESPOND: session_.warningExtend(mode, std::time(nullptr)); break;
                case account::IDC_SWITCH_OFF: session_.warningSwitchOff(mode); break;
                case ui::DID_CANCEL: session_.warningRefused(mode); break;
                default: return 0;
            }
            ui::dismissDialog(dialog, 0);
            return 0;
        case ui::WM_DESTROY:
            dialog.stopTimer(WARNING_TIMER);
            warningDialog_ = 0;
            session_.setWarningOpen(0);
            return 0;
        default: return ui::defaultProc(dialog, message);
    }
}

}  // namespace dialer
