#include "tn5250/window/dialogs.h"

#include "platform/kernel/format.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "tn5250/window/help.h"

namespace tn5250 {
namespace {

using namespace ui::layout;
using namespace std::chrono_literals;

enum : ui::Id { IDD_TRANSMISSION = 256, IDC_CONTINUE, IDC_END_SESSION };
enum : ui::Id { IDC_HOST = 501, IDC_ENTER = 502, IDC_HOST_HELP = 503, IDC_EXIT = 504 };
enum : ui::Id { IDD_CONNECTING = 700, IDC_KEEP_CONNECTING = 510, IDC_CANCEL_CONNECTION = 511, CONNECTING_TIMER = 3 };
enum : ui::Id {
    IDC_SAVE = 601,
    IDC_APPLY,
    IDC_CANCEL,
    IDC_MOUSE_HELP = 610,
    IDC_FIRST_TEXT = 651,
    IDC_FIRST_BAR = 676
};

constexpr int LONGEST_HOST_NAME = 255;
constexpr int TRANSMISSION_CHARS = 50;
constexpr std::array MOUSE_EVENTS = {"Left Button Single", "Left Button Double", "Right Button Single",
                                     "Right Button Double"};
constexpr int MOUSE_ROWS = MOUSE_EVENTS.size();

ui::Item mouseDialog() {
    const bool helped = HelpAvailable();
    Items cells = {label(helped ? "Mouse Action" : "Mouse Event").with(ui::Style::Bold),
                   label("Action").with(ui::Style::Bold), gap()};
    for (int row = 0; row < MOUSE_ROWS; ++row) {
        cells.push_back(label(MOUSE_EVENTS[row]));
        cells.push_back(text(IDC_FIRST_TEXT + row).chars(8).with(ui::Style::Sunken));
        cells.push_back(scrollBar(IDC_FIRST_BAR + row));
    }
    Items row = {button(IDC_SAVE, "Save"), defaultButton(IDC_APPLY, "Apply"), button(IDC_CANCEL, "Cancel")};
    if (helped) row.push_back(helpButton(IDC_MOUSE_HELP));
    return dialog(helped ? IDD_MOUSE : IDD_MOUSE_NO_HELP, "Bind Action to Mouse Event", {grid(3, cells), buttons(row)});
}

void showBindings(ui::Window window, const MouseSettings& settings) {
    for (int row = 0; row < MOUSE_ROWS; ++row) {
        const int value = settings.bindings[row + 1];
        window.item(IDC_FIRST_TEXT + row)
            .setText(value == 0               ? "Def"
                     : value == ENTER_BINDING ? "Enter"
                                              : kernel::format("F%d", value));
        ui::ScrollBar(window, IDC_FIRST_BAR + row).setRange(0, ENTER_BINDING, value);
    }
    window.item(IDC_SAVE).enable(settings.unsaved);
}

void stepBinding(MouseSettings& settings, const ui::Scroll& scroll) {
    const int row = scroll.bar - IDC_FIRST_BAR;
    if (row < 0 || row >= MOUSE_ROWS) return;
    uint16_t& value = settings.bindings[row + 1];
    if ((scroll.command == ui::SB_LINEUP || scroll.command == ui::SB_PAGEUP) && value > 0) --value;
    if ((scroll.command == ui::SB_LINEDOWN || scroll.command == ui::SB_PAGEDOWN) && value < ENTER_BINDING) ++value;
    settings.unsaved = true;
}

}  // namespace

void StartupDialogs::showUsage(std::string_view usage) {
    ui::messageBox({}, {std::string(usage), "TN5250 Command Line Syntax"});
}

void StartupDialogs::showError(std::string_view error) {
    ui::messageBox({}, {std::string(error), "TN5250 Error", ui::Buttons::Ok, ui::Icon::Error});
}

std::string StartupDialogs::AskHostName() {
    const bool helped = HelpAvailable();
    Items row = {defaultButton(IDC_ENTER, "Enter")};
    if (helped) row.push_back(helpButton(IDC_HOST_HELP));
    row.push_back(button(IDC_EXIT, "Exit"));
    const ui::Item table = dialog(helped ? IDD_HOST_NAME : IDD_HOST_NAME_NO_HELP, "TN5250: Enter Host Name",
                                  {entry(IDC_HOST).chars(45).limit(LONGEST_HOST_NAME), buttons(row)});
    std::string host;
    const auto HostNameDlgProc = [&](ui::Window window, ui::Message& message) {
        if (message.id == ui::WM_HELP) {
            ShowHelpPanel(window, window.text(), PANEL_HOST_NAME);
            return ui::Reply{true};
        }
        if (message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id == IDC_ENTER)
            host = window.item(IDC_HOST).text();
        return ui::defaultProc(window, message);
    };
    ui::runDialog({}, table, HostNameDlgProc);
    return host;
}

void ShowMessageBox(std::string_view message) {
    ui::messageBox({}, {std::string(message), "TN5250: Message", ui::Buttons::Cancel, ui::Icon::Warning});
}

bool askToKeepConnecting(ui::Window owner, const std::function<bool()>& settled) {
    const ui::Item table = dialog(IDD_CONNECTING, "TN5250: Message",
                                  {label("Establishing connection:"), label("Could take up to two minutes..."),
                                   buttons({defaultButton(IDC_KEEP_CONNECTING, "Continue Connecting"),
                                            button(IDC_CANCEL_CONNECTION, "Cancel Connection")})});
    const auto ConnectWaitDlgProc = [&](ui::Window window, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) window.startTimer(CONNECTING_TIMER, 500ms);
        if (message.id == ui::WM_TIMER && settled()) ui::dismissDialog(window, IDC_KEEP_CONNECTING);
        return ui::defaultProc(window, message);
    };
    return ui::runDialog(owner, table, ConnectWaitDlgProc) != IDC_CANCEL_CONNECTION;
}

bool askToKeepTrying(ui::Window owner, Direction direction) {
    const char* what = direction == Direction::Sending ? "Sending Data to" : "Receiving Data from";
    // Wide enough for its title, which the window manager would otherwise cut short.
    const ui::Item table =
        dialog(IDD_TRANSMISSION, "TN5250 Transmission Error!",
               {text(IDD_TRANSMISSION, kernel::format("Error %s Host.", what)).chars(TRANSMISSION_CHARS),
                buttons({defaultButton(IDC_CONTINUE, "~Continue"), button(IDC_END_SESSION, "~Exit TN5250")})});
    const auto TransmissionDlgProc = [](ui::Window window, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) window.centreOnScreen();
        return ui::defaultProc(window, message);
    };
    return ui::runDialog(owner, table, TransmissionDlgProc) != IDC_END_SESSION;
}

void editMouseBindings(ui::Window owner, MouseSettings& settings) {
    MouseSettings edited = settings;
    const auto MouseDlgProc = [&](ui::Window window, ui::Message& message) {
        if (message.id == ui::WM_HELP) {
            ShowHelpPanel(window, window.text(), PANEL_MOUSE);
            return ui::Reply{true};
        }
        if (message.id == ui::WM_VSCROLL) stepBinding(edited, message.get(ui::WM_VSCROLL));
        if (message.id == ui::WM_VSCROLL || message.id == ui::WM_INITDLG) showBindings(window, edited);
        return ui::defaultProc(window, message);
    };
    const ui::Reply answer = ui::runDialog(owner, mouseDialog(), MouseDlgProc);
    if (answer == IDC_SAVE) SaveMouseSettings(edited);
    if (answer == IDC_SAVE || answer == IDC_APPLY) settings = edited;
}

}  // namespace tn5250
