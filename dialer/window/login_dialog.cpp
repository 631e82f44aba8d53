// The login dialog with its five stage lights, and the new-password dialog.
#include "dialer/window/main_window.h"
#include "platform/account/resources.h"
#include "platform/account/window_helpers.h"
#include "platform/kernel/text.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;
using namespace account;

enum : ui::Id { SECOND_TIMER = 1, CLOSE_TIMER = 2, FLASH_TIMER = 3 };
constexpr auto SECOND = 1s;
// The dialog closes this long after the connection is up, and tries a refused close again after the retry.
constexpr auto CONNECTED_CLOSE = 3s;
constexpr auto CLOSE_RETRY = 2s;
constexpr auto FLASH_PERIOD = 100ms;
constexpr int FLASH_STEPS = 3;
constexpr int WIDE_SCREEN = 800;
constexpr size_t NEW_PASSWORD_SHORTEST = 5;
// A field's text with its terminator, as the account library's field checks take it.
constexpr size_t FIELD_SIZE = CREDENTIAL_LENGTH + 1;
constexpr ui::Reply NEW_PASSWORD_ENTERED = 1;
constexpr ui::Id LIGHTS[] = {IDC_PORT_LIGHT, IDC_MODEM_LIGHT, IDC_DIAL_LIGHT, IDC_LOGIN_LIGHT, IDC_CONNECTED_LIGHT};
constexpr ui::Id DISABLED_AT_OK[] = {ui::DID_OK,  IDC_CHANGE_PASSWORD, IDC_ACCOUNT,
                                     IDC_USER_ID, IDC_PASSWORD,        IDC_PROMPT};
constexpr ui::Id DISABLED_AT_HANG_UP[] = {ui::DID_OK, ui::DID_CANCEL, IDC_CHANGE_PASSWORD};
constexpr gfx::Colour GREEN = gfx::CLR_GREEN;
constexpr gfx::Colour RED = gfx::CLR_RED;
constexpr gfx::Colour YELLOW = gfx::CLR_YELLOW;

void light(ui::Window dialog, ui::Id id, gfx::Colour colour) {
    dialog.item(id).setBackground(colour);
}

// The dialog has one picture, centred, which takes the small logo on a narrow screen (as at QT_SCALE_FACTOR=2).
void PlaceLogo(ui::Window dialog) {
    if (ui::systemMetrics().screen.width <= WIDE_SCREEN) ui::Picture(dialog, IDC_LARGE_LOGO).set(logo(IDC_SMALL_LOGO));
}

std::string timeText(int seconds) {
    return durationText(seconds, "%01d:%02d", "%2d:%02d:%02d");
}

ui::Reply NewPasswordDlgProc(ui::Window dialog, ui::Message& message, Session& session) {
    if (message.id == ui::WM_INITDLG) {
        CenterWindow(dialog);
        session.setNewPassword("");
        return 0;
    }
    if (message.id != ui::WM_COMMAND) return ui::defaultProc(dialog, message);
    const ui::Id id = message.get(ui::WM_COMMAND).id;
    if (id == ui::DID_OK) {
        std::string first, second;
        if (!IsFieldLengthOK(dialog, IDC_NEW_PASSWORD, first, NEW_PASSWORD_SHORTEST, CREDENTIAL_LENGTH,
                             "new password") ||
            !IsFieldOK(dialog, IDC_CONFIRM_PASSWORD, second, FIELD_SIZE, "new password confirmation."))
            return 0;
        if (first != second) {
            ui::messageBox(dialog, {"The two values entered are different.  Please reenter them.",
                                    std::string(PROGRAM_TITLE), ui::Buttons::Ok, ui::Icon::Warning});
            dialog.item(IDC_NEW_PASSWORD).setText("");
            dialog.item(IDC_CONFIRM_PASSWORD).setText("");
            session.setNewPassword("");
            dialog.item(IDC_NEW_PASSWORD).setFocus();
            return 0;
        }
        session.setNewPassword(first);
        ui::dismissDialog(dialog, NEW_PASSWORD_ENTERED);
    } else if (id == ui::DID_CANCEL) {
        session.setNewPassword("");
        ui::dismissDialog(dialog, 0);
    }
    return 0;
}

// NEW_PASSWORD_ENTERED when a new password was entered.
ui::Reply runNewPasswordDialog(ui::Window owner, Session& session) {
    return ui::runDialog(owner, newPasswordDialog(), [&session](ui::Window dialog, ui::Message& message) {
        return NewPasswordDlgProc(dialog, message, session);
    });
}

}  // namespace

void MainWindow::openLoginDialog() {
    closeLoginDialog();
    const ui::Item& table = registration_ ? account::registrationLoginDialog() : account::loginDialog();
    ui::openDialog({}, table,
                   [this](ui::Window dialog, ui::Message& message) { return LoginDlgProc(dialog, message); });
}

void MainWindow::closeLoginDialog() {
    if (const ui::Window dialog = loginDialog(); dialog.exists()) {
        loginDialog_ = 0;
        dialog.destroy();
    }
}

ui::Reply MainWindow::LoginDlgProc(ui::Window dialog, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG: loginInitialize(dialog); return 0;
        case ui::WM_COMMAND: loginCommand(dialog, message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_CLOSE: loginClose(dialog); return 0;
        case WM_STATUS_CHANGED: loginStatus(dialog); return 0;
        case ui::WM_TIMER: loginTimer(dialog, message.get(ui::WM_TIMER)); return 0;
        case ui::WM_DESTROY:
            if (loginDialog_ == dialog.handle()) loginDialog_ = 0;
            return 0;
        default: return ui::defaultProc(dialog, message);
    }
}

void MainWindow::loginCommand(ui::Window dialog, ui::Id id) {
    switch (id) {
        case ui::DID_OK: loginOk(dialog); break;
        case ui::DID_CANCEL:
            if (!registration_ && frame_.state() == ui::FrameState::Minimized) frame_.setState(ui::FrameState::Normal);
            session_.TraceLine("login cancelled");
            loginClose(dialog);
            break;
        case IDC_CHANGE_PASSWORD:
            runNewPasswordDialog(dialog, session_);
            dialog.item(ui::DID_OK).setFocus();
            break;
        default: break;
    }
}

void MainWindow::loginTimer(ui::Window dialog, ui::Id timer) {
    switch (timer) {
        case SECOND_TIMER: {
            const int seconds = session_.connectedSeconds();
            dialog.item(IDC_CONNECTED_TIME).setText(timeText(seconds));
            if (registration_ && session_.registrationDone()) {
                frame_.post(ui::WM_CLOSE);
                loginClose(dialog);
            } else if (seconds % 2 == 1 && session_.carrierSeen() && !session_.queryCarrier().value_or(false)) {
                loginClose(dialog);
            }
            break;
        }
        case CLOSE_TIMER:
            dialog.stopTimer(CLOSE_TIMER);
            loginClose(dialog);
            break;
        case FLASH_TIMER: flashPassword(dialog); break;
        default: break;
    }
}

// Red, entry-field colour, red, each with a note, then the entry-field colour inside a red border.
void MainWindow::flashPassword(ui::Window dialog) {
    const ui::Window password = dialog.item(IDC_PASSWORD);
    ++flashStep_;
    password.setBackground(flashStep_ % 2 ? gfx::SYSCLR_ENTRYFIELD : RED);
    if (flashStep_ < FLASH_STEPS) {
        ui::beep(ui::WA_NOTE);
        return;
    }
    dialog.stopTimer(FLASH_TIMER);
    password.setBackground(gfx::SYSCLR_ENTRYFIELD);
    password.setBorderColour(RED);
}

void MainWindow::loginInitialize(ui::Window dialog) {
    loginDialog_ = dialog.handle();
    AssociateDialogHelp(dialog);
    session_.beginLogin();
    CenterWindow(dialog);
    PlaceLogo(dialog);
    Credentials given = session_.credentials();
    bool withPassword = false;
    const bool fromCommandLine = session_.takeCommandLineCredentials(given, withPassword);
    if (given.userId.empty()) {
        const LastUser last = RestoreLastUserData();
        given.account = last.account;
        given.userId = last.userId;
    }
    if (!registration_) {
        dialog.item(IDC_ACCOUNT).setText(StringToLower(given.account));
        dialog.item(IDC_USER_ID).setText(StringToLower(given.userId));
        dialog.item(IDC_PASSWORD).setText(fromCommandLine ? StringToLower(given.password) : std::string());
    }
    FocusFirstEmptyField();
    dialog.startTimer(SECOND_TIMER, SECOND);
    if (fromCommandLine && withPassword) {
        session_.TraceLine("command-line account, user ID, and password");
        dialog.post(ui::WM_COMMAND, {ui::DID_OK});
    } else if (fromCommandLine) {
        session_.TraceLine("command-line account and user ID");
    }
}

void MainWindow::loginOk(ui::Window dialog) {
    if (registration_) return;
    Credentials given;
    if (!IsFieldOK(dialog, IDC_ACCOUNT, given.account, FIELD_SIZE, "account.") ||
        !IsFieldOK(dialog, IDC_USER_ID, given.userId, FIELD_SIZE, "user Id.") ||
        !IsFieldOK(dialog, IDC_PASSWORD, given.password, FIELD_SIZE, "password."))
        return;
    session_.submitCredentials(given);
    SaveLastUserData({StringToLower(given.account), StringToLower(given.userId)});
    for (const ui::Id item : DISABLED_AT_OK) dialog.item(item).enable(false);
}

void MainWindow::loginClose(ui::Window dialog) {
    if (session_.storedStatus() != StatusCode::Connected) {
        if (session_.hangUpEnabled()) {
            client_.post(ui::WM_COMMAND, {IDM_HANGUP});
        } else if (!session_.isIdle()) {
            dialog.startTimer(CLOSE_TIMER, CLOSE_RETRY);
            return;
        }
    }
    dialog.stopTimer(SECOND_TIMER);
    dialog.stopTimer(CLOSE_TIMER);
    dialog.stopTimer(FLASH_TIMER);
    loginDialog_ = 0;
    session_.TraceLine("login closed");
    dialog.destroy();
}

void MainWindow::loginStatus(ui::Window dialog) {
    switch (session_.storedStatus()) {
        case StatusCode::OpeningPort:
            for (const ui::Id id : LIGHTS) light(dialog, id, gfx::SYSCLR_DIALOGBACKGROUND);
            break;
        case StatusCode::InitializingModem: light(dialog, IDC_PORT_LIGHT, GREEN); break;
        case StatusCode::Dialing: light(dialog, IDC_MODEM_LIGHT, GREEN); break;
        case StatusCode::LoggingIn: light(dialog, IDC_DIAL_LIGHT, GREEN); break;
        case StatusCode::PortFailed: light(dialog, IDC_PORT_LIGHT, RED); break;
        case StatusCode::ModemFailed: light(dialog, IDC_MODEM_LIGHT, RED); break;
        case StatusCode::DialFailed: light(dialog, IDC_DIAL_LIGHT, RED); break;
        case StatusCode::AddressFailed: light(dialog, IDC_CONNECTED_LIGHT, RED); break;
        case StatusCode::RetryingAuthentication:
            light(dialog, IDC_LOGIN_LIGHT, YELLOW);
            for (const ui::Id item : DISABLED_AT_OK) dialog.item(item).enable(true);
            break;
        case StatusCode::LoginFailed: light(dialog, IDC_LOGIN_LIGHT, YELLOW); break;
        case StatusCode::Connected:
            dialog.item(ui::DID_CANCEL).enable(false);
            light(dialog, IDC_LOGIN_LIGHT, GREEN);
            dialog.stopTimer(SECOND_TIMER);
            if (!registration_) light(dialog, IDC_CONNECTED_LIGHT, GREEN);
            dialog.startTimer(CLOSE_TIMER, CONNECTED_CLOSE);
            ui::beep(ui::WA_NOTE);
            break;
        case StatusCode::WaitingForPassword:
            light(dialog, IDC_DIAL_LIGHT, GREEN);
            if (dialog.item(ui::DID_OK).isEnabled()) {
                FocusFirstEmptyField();
                flashStep_ = 0;
                dialog.item(IDC_PASSWORD).setBackground(RED);
                ui::beep(ui::WA_NOTE);
                dialog.startTimer(FLASH_TIMER, FLASH_PERIOD);
            }
            break;
        case StatusCode::HangingUp:
            for (const ui::Id item : DISABLED_AT_HANG_UP) dialog.item(item).enable(false);
            if (registration_) dialog.item(IDC_REGISTRATION_TEXT).setText("");
            dialog.item(IDC_PROMPT).setText("Hanging up...");
            loginDialog_ = 0;
            dialog.destroy();
            break;
        default: break;
    }
}

}  // namespace dialer
