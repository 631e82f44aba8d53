// The account library's resources: the dialer's frame and menus, its dialogs, pictures and help table. A program finds
// them by identifier, as from a module's resources. Constant tables; any thread.
#pragma once

#include <span>

#include "platform/help/help.h"
#include "platform/window/layout.h"
#include "platform/window/menu.h"

namespace account {

enum : ui::Id {
    ID_DIALER_FRAME = 26387,
    IDD_LOGIN = 531,
    IDD_NEW_PASSWORD = 535,
    IDD_REGISTRATION_LOGIN = 552,
    IDD_ASSISTANCE = 555,
    IDD_TIMEOUT_WARNING = 586,
    IDM_POPUP = 511,
    ID_HELP_TABLE = 9000,
};

// Items of the login dialogs.
enum : ui::Id {
    IDC_ACCOUNT = 532,
    IDC_USER_ID = 533,
    IDC_PASSWORD = 534,
    IDC_NEW_PASSWORD = 536,
    IDC_CONFIRM_PASSWORD = 537,
    IDC_CHANGE_PASSWORD = 538,
    IDC_STATUS = 539,
    IDC_PROMPT = 549,
    IDC_REGISTRATION_TEXT = 553,
    IDC_CONNECTED_TIME = 554,
    IDC_PORT_LIGHT = 564,
    IDC_MODEM_LIGHT = 565,
    IDC_DIAL_LIGHT = 566,
    IDC_LOGIN_LIGHT = 567,
    IDC_CONNECTED_LIGHT = 568,
    IDC_SMALL_LOGO = 569,
    IDC_LARGE_LOGO = 570,
    IDC_HELP = 590,
};

// Items of the assistance and warning dialogs.
enum : ui::Id {
    IDC_NOT_IMPLEMENTED = 5,
    IDC_ASSISTANCE = 556,
    IDC_ENTER_SETTINGS = 557,
    IDC_RESPOND = 587,
    IDC_SWITCH_OFF = 588,
    IDC_WARNING_TEXT = 589,
    IDC_TIME_LEFT = 3725,
};

// Help panels beside those named by dialog identifiers.
enum : help::Panel { HELP_DIALER = 26387, HELP_COMMAND_LINE = 9094, HELP_SETTINGS = 9100 };

// To the dialer's main window: a time limit has changed. `which` is 1 call duration, 2 inactivity, 3 warning lead.
struct LimitChange {
    int which = 0;
    int seconds = 0;
};
inline constexpr ui::MessageType<LimitChange> WM_LIMIT_CHANGED{ui::WM_USER + 100};

inline constexpr std::string_view HELP_LIBRARY = "Dialer.hlp";
inline constexpr std::string_view HELP_TITLE = "Corvane Telvessa Help";

const ui::MenuTable& dialerMenu();
const ui::MenuTable& traceMenu();
const ui::Item& loginDialog();
const ui::Item& registrationLoginDialog();
const ui::Item& newPasswordDialog();
const ui::Item& assistanceDialog();
const ui::Item& timeoutWarningDialog();
help::Table helpTable();

gfx::Bitmap dialerIcon();
// 569 for screens up to 800 pels wide, 570 for wider ones.
gfx::Bitmap logo(ui::Id id);

}  // namespace account
