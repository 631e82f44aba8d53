#include "platform/account/resources.h"

#include "platform/graphics/font.h"
#include "platform/graphics/presentation_space.h"
#include "platform/window/dialog.h"

namespace account {
namespace {

using namespace ui::layout;

enum : ui::Id { IDM_DIAL = 502, IDM_HANGUP, IDM_SETTINGS, IDM_HELP, IDM_SAVE = 512, IDM_COPY, IDM_PRINT };
enum : ui::Id { IDM_TRACE = 515 };

ui::Item light(ui::Id id, std::string name) {
    return text(id, std::move(name)).chars(10).with(ui::Style::Sunken | ui::Style::Centre);
}

ui::Item lights() {
    return row({light(IDC_PORT_LIGHT, "Port"), light(IDC_MODEM_LIGHT, "Modem"), light(IDC_DIAL_LIGHT, "Dial"),
                light(IDC_LOGIN_LIGHT, "Login"), light(IDC_CONNECTED_LIGHT, "Connected")});
}

ui::Item statusRow() {
    return row({label("Status:"), text(IDC_STATUS).chars(40).with(ui::Style::Grow),
                text(IDC_CONNECTED_TIME, "0:00").chars(7).with(ui::Style::Right)});
}

constexpr help::ItemHelp LOGIN_ITEMS[] = {
    {IDC_ACCOUNT, IDD_LOGIN}, {IDC_USER_ID, IDD_LOGIN}, {IDC_PASSWORD, IDD_LOGIN}};
constexpr help::WindowHelp HELP_TABLE[] = {
    {ID_DIALER_FRAME, HELP_DIALER},
    {IDD_LOGIN, IDD_LOGIN, LOGIN_ITEMS},
    {IDD_REGISTRATION_LOGIN, IDD_REGISTRATION_LOGIN},
    {IDD_NEW_PASSWORD, IDD_NEW_PASSWORD},
    {IDD_ASSISTANCE, IDD_ASSISTANCE},
    {IDD_TIMEOUT_WARNING, IDD_TIMEOUT_WARNING},
};

}  // namespace

const ui::MenuTable& dialerMenu() {
    static const ui::MenuTable menu = {
        {IDM_DIAL, "~Dial"}, {IDM_HANGUP, "~Hang up"}, {IDM_SETTINGS, "~Settings"}, {IDM_HELP, "Hel~p"}};
    return menu;
}

const ui::MenuTable& traceMenu() {
    static const ui::MenuTable menu = {{IDM_SAVE, "~Save to Dialer.txt"},
                                       {IDM_COPY, "~Copy"},
                                       {IDM_PRINT, "~Print"},
                                       ui::MENU_SEPARATOR,
                                       {IDM_DIAL, "~Dial"},
                                       {IDM_HANGUP, "~Hang up"},
                                       {IDM_SETTINGS, "S~ettings"},
                                       {IDM_HELP, "Hel~p"}};
    return menu;
}

const ui::Item& loginDialog() {
    static const ui::Item table =
        dialog(IDD_LOGIN, "Corvane Internet Dialer - Login",
               {
                   picture(IDC_LARGE_LOGO, logo(IDC_LARGE_LOGO)).with(ui::Style::Centre),
                   grid(2, {label("~Account:"), entry(IDC_ACCOUNT).chars(12).limit(8), label("~User ID:"),
                            entry(IDC_USER_ID).chars(12).limit(8), label("~Password:"),
                            entry(IDC_PASSWORD).chars(12).limit(8).with(ui::Style::Masked)}),
                   text(IDC_PROMPT, "Enter your account, user ID and password, then select OK.").chars(52),
                   lights(),
                   statusRow(),
                   buttons({defaultButton(ui::DID_OK, "OK"), button(ui::DID_CANCEL, "Cancel"),
                            button(IDC_CHANGE_PASSWORD, "~Change password..."), helpButton(IDC_HELP)}),
               });
    return table;
}

const ui::Item& registrationLoginDialog() {
    static const ui::Item table =
        dialog(IDD_REGISTRATION_LOGIN, "Corvane Internet Dialer - Registration",
               {
                   picture(IDC_LARGE_LOGO, logo(IDC_LARGE_LOGO)).with(ui::Style::Centre),
                   text(IDC_REGISTRATION_TEXT, "Your registration is being sent to the provider.").chars(52),
                   text(IDC_PROMPT, "Please wait.").chars(52),
                   lights(),
                   statusRow(),
                   buttons({button(ui::DID_OK, "OK").with(ui::Style::Disabled), button(ui::DID_CANCEL, "Cancel"),
                            helpButton(IDC_HELP)}),
               });
    return table;
}

const ui::Item& newPasswordDialog() {
    static const ui::Item table =
        dialog(IDD_NEW_PASSWORD, "Change Password",
               {
                   label("The new password is sent with this login. It has 5 to 8 characters."),
                   grid(2, {label("~New password:"), entry(IDC_NEW_PASSWORD).chars(12).limit(8).with(ui::Style::Masked),
                            label("~Confirm new password:"),
                            entry(IDC_CONFIRM_PASSWORD).chars(12).limit(8).with(ui::Style::Masked)}),
                   buttons({defaultButton(ui::DID_OK, "OK"), button(ui::DID_CANCEL, "Cancel"), helpButton(IDC_HELP)}),
               });
    return table;
}

const ui::Item& assistanceDialog() {
    static const ui::Item table = dialog(
        IDD_ASSISTANCE, "Corvane Internet Dialer - Welcome",
        {
            label("No account has been set up on this computer yet.").chars(60),
            label("To open a new account, start Customer Assistance. When you have an account already, enter its "
                  "phone number and modem settings.")
                .chars(60)
                .with(ui::Style::WordWrap),
            buttons({defaultButton(IDC_ASSISTANCE, "Customer ~Assistance"),
                     button(IDC_ENTER_SETTINGS, "~Enter settings"), button(ui::DID_CANCEL, "Cancel"),
                     helpButton(IDC_HELP)}),
        });
    return table;
}

const ui::Item& timeoutWarningDialog() {
    static const ui::Item table =
        dialog(IDD_TIMEOUT_WARNING, "Corvane Internet Dialer - Timeout Warning",
               {
                   text(IDC_WARNING_TEXT).chars(60).lines(4).with(ui::Style::WordWrap),
                   row({label("Time left:"), text(IDC_TIME_LEFT, "0:00").chars(6)}),
                   buttons({defaultButton(IDC_RESPOND, "~Stay connected"), button(IDC_SWITCH_OFF, "~Never time out"),
                            button(ui::DID_CANCEL, "~Do not warn again"), helpButton(IDC_HELP)}),
               });
    return table;
}

help::Table helpTable() {
    return HELP_TABLE;
}

// A globe before a telephone handset.
gfx::Bitmap dialerIcon() {
    return gfx::Bitmap::drawn({32, 32}, [](gfx::PresentationSpace& ps) {
        ps.setColour(gfx::CLR_DARKBLUE);
        ps.drawCircle({16, 18}, 12, gfx::Shape::Fill);
        ps.setColour(gfx::CLR_GREEN);
        ps.drawCircle({12, 21}, 5, gfx::Shape::Fill);
        ps.drawCircle({21, 14}, 4, gfx::Shape::Fill);
        ps.fillRect({4, 1, 28, 7}, gfx::CLR_BLACK);
        ps.fillRect({2, 4, 8, 10}, gfx::CLR_BLACK);
        ps.fillRect({24, 4, 30, 10}, gfx::CLR_BLACK);
    });
}

gfx::Bitmap logo(ui::Id id) {
    const bool large = id == IDC_LARGE_LOGO;
    const gfx::Size size = large ? gfx::Size{300, 48} : gfx::Size{200, 32};
    return gfx::Bitmap::drawn(size, [large, size](gfx::PresentationSpace& ps) {
        const int radius = size.height / 2 - 2;
        ps.setColour(gfx::CLR_DARKBLUE);
        ps.drawCircle({radius + 2, size.height / 2}, radius, gfx::Shape::Fill);
        ps.setColour(gfx::CLR_GREEN);
        ps.drawCircle({radius - 2, size.height / 2 + 3}, radius / 3, gfx::Shape::Fill);
        ps.setFont(gfx::Font(gfx::parseFontName(large ? "18.Helvetica Bold" : "12.Helvetica Bold")));
        ps.setColour(gfx::CLR_DARKBLUE);
        ps.drawText({2 * radius + 10, size.height / 3}, "Corvane Internet");
    });
}

}  // namespace account
