// The dialer's desktop object "<ZORVAT_DIALER>": its default view runs the dialer, and its settings notebook edits the
// phone, modem and time-limit settings. Changed limits reach a running dialer of this process at once.
#include "platform/account/settings_object.h"

#include "platform/account/account.h"
#include "platform/account/dialer_instance.h"
#include "platform/account/resources.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"
#include "platform/shell/settings_view.h"
#include "platform/window/dialog.h"
#include "platform/window/frame.h"
#include "platform/window/system.h"

namespace account {
namespace {

using namespace ui::layout;

constexpr std::string_view CLASS_NAME = "ZorvatDialer";
constexpr std::string_view MODULE_NAME = "ZORVAT";
constexpr std::string_view OBJECT_SETUP = "OBJECTID=<ZORVAT_DIALER>;PROGRAM=DIALER.EXE";
constexpr std::string_view OBJECT_TITLE = "Corvane Internet Dialer";
constexpr int SPEEDS[] = {2400, 9600, 19200, 38400, 57600, 115200};
constexpr int SERIAL_PORTS = 4;
// The limits are shown in minutes.
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MOST_MINUTES = 999;

enum : ui::Id {
    IDD_PHONE_PAGE = 600,
    IDC_PRIMARY,
    IDC_BACKUP,
    IDC_PREFIX,
    IDC_SIGN_UP,
    IDC_DIAL_AT_START,
    IDC_PULSE,
    IDC_DETAILED_TRACE,
    IDC_LOGGING,
    IDD_MODEM_PAGE = 620,
    IDC_MODEM_NAME,
    IDC_INIT1,
    IDC_INIT2,
    IDC_SPEAKER_OFF,
    IDC_SPEED,
    IDC_PORT,
    IDD_LIMITS_PAGE = 640,
    IDC_INACTIVITY,
    IDC_DURATION,
    IDC_WARNING,
};

enum LimitKind { LIMIT_DURATION = 1, LIMIT_INACTIVITY = 2, LIMIT_WARNING = 3 };

ui::Item phonePage() {
    return dialog(IDD_PHONE_PAGE, "Phone",
                  {grid(2, {label("Phone ~number:"), entry(IDC_PRIMARY).chars(30).limit(PHONE_NUMBER_LENGTH),
                            label("~Backup number:"), entry(IDC_BACKUP).chars(30).limit(PHONE_NUMBER_LENGTH),
                            label("Dial p~refix:"), entry(IDC_PREFIX).chars(12).limit(DIAL_PREFIX_LENGTH),
                            label("Re~gistration number:"), entry(IDC_SIGN_UP).chars(30).limit(PHONE_NUMBER_LENGTH)}),
                   checkBox(IDC_DIAL_AT_START, "~Dial when the dialer starts"), checkBox(IDC_PULSE, "P~ulse dialing"),
                   checkBox(IDC_DETAILED_TRACE, "Detailed tr~ace"), checkBox(IDC_LOGGING, "Keep a connect ~log")});
}

ui::Item modemPage() {
    return dialog(IDD_MODEM_PAGE, "Modem",
                  {grid(2, {label("Modem ~name:"), entry(IDC_MODEM_NAME).chars(30).limit(MODEM_TEXT_LENGTH),
                            label("~First command string:"), entry(IDC_INIT1).chars(30).limit(MODEM_TEXT_LENGTH),
                            label("~Second command string:"), entry(IDC_INIT2).chars(30).limit(MODEM_TEXT_LENGTH),
                            label("Sp~eed (bps):"), dropDownList(IDC_SPEED).chars(10), label("P~ort:"),
                            dropDownList(IDC_PORT).chars(10)}),
                   checkBox(IDC_SPEAKER_OFF, "Spea~ker off")});
}

ui::Item limitsPage() {
    return dialog(
        IDD_LIMITS_PAGE, "Time limits",
        {label("In minutes; 0 switches a limit off."),
         grid(2, {label("~Inactivity:"), spinButton(IDC_INACTIVITY).chars(6), label("Call ~duration:"),
                  spinButton(IDC_DURATION).chars(6), label("~Warning before:"), spinButton(IDC_WARNING).chars(6)})});
}

// The dialer's main window in this process, for the limits.
void tellDialer(LimitKind kind, int seconds) {
    for (const ui::Window window : ui::topLevelWindows()) {
        if (window.id() != ID_DIALER_FRAME) continue;
        window.item(ui::FID_CLIENT).post(WM_LIMIT_CHANGED, {kind, seconds});
    }
}

ui::Reply phoneProc(ui::Window page, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        const PhoneData phone = RestorePhoneData();
        page.item(IDC_PRIMARY).setText(phone.primary);
        page.item(IDC_BACKUP).setText(phone.backup);
        page.item(IDC_PREFIX).setText(phone.prefix);
        page.item(IDC_SIGN_UP).setText(RestoreSignUpNumber());
        ui::Button(page, IDC_DIAL_AT_START).check(phone.dialAtStart);
        ui::Button(page, IDC_PULSE).check(phone.pulse);
        ui::Button(page, IDC_DETAILED_TRACE).check(phone.detailedTrace);
        ui::Button(page, IDC_LOGGING).check(IsLoggingEnabled());
        return 0;
    }
    if (message.id == ui::WM_DESTROY) {
        SavePhoneData({.primary = page.item(IDC_PRIMARY).text(),
                       .backup = page.item(IDC_BACKUP).text(),
                       .prefix = page.item(IDC_PREFIX).text(),
                       .dialAtStart = ui::Button(page, IDC_DIAL_AT_START).isChecked(),
                       .detailedTrace = ui::Button(page, IDC_DETAILED_TRACE).isChecked(),
                       .pulse = ui::Button(page, IDC_PULSE).isChecked()});
        SaveSignUpNumber(page.item(IDC_SIGN_UP).text());
        SetLoggingEnabled(ui::Button(page, IDC_LOGGING).isChecked());
        return 0;
    }
    return ui::defaultProc(page, message);
}

ui::Reply modemProc(ui::Window page, ui::Message& message) {
    const ui::List speeds(page, IDC_SPEED), ports(page, IDC_PORT);
    if (message.id == ui::WM_INITDLG) {
        const ModemData modem = RestoreModemData();
        page.item(IDC_MODEM_NAME).setText(modem.name);
        page.item(IDC_INIT1).setText(modem.init1);
        page.item(IDC_INIT2).setText(modem.init2);
        ui::Button(page, IDC_SPEAKER_OFF).check(modem.speakerOff);
        for (size_t i = 0; i < std::size(SPEEDS); ++i) {
            speeds.append(std::to_string(SPEEDS[i]));
            if (SPEEDS[i] == modem.speed) speeds.select(static_cast<int>(i));
        }
        for (int port = 1; port <= SERIAL_PORTS; ++port) ports.append(kernel::format("COM%d", port));
        ports.select(std::min<int>(modem.port, SERIAL_PORTS) - 1);
        return 0;
    }
    if (message.id == ui::WM_DESTROY) {
        const int speed = speeds.selection();
        const int port = ports.selection();
        SaveModemData({.name = page.item(IDC_MODEM_NAME).text(),
                       .init1 = page.item(IDC_INIT1).text(),
                       .init2 = page.item(IDC_INIT2).text(),
                       .speakerOff = ui::Button(page, IDC_SPEAKER_OFF).isChecked(),
                       .speed = speed == ui::LIT_NONE ? DEFAULT_SPEED : SPEEDS[speed],
                       .port = static_cast<uint16_t>(port == ui::LIT_NONE ? DEFAULT_PORT : port + 1)});
        return 0;
    }
    return ui::defaultProc(page, message);
}

ui::Reply limitsProc(ui::Window page, ui::Message& message) {
    constexpr std::pair<ui::Id, LimitKind> FIELDS[] = {
        {IDC_INACTIVITY, LIMIT_INACTIVITY}, {IDC_DURATION, LIMIT_DURATION}, {IDC_WARNING, LIMIT_WARNING}};
    const auto secondsOf = [](const TimeoutData& data, LimitKind kind) {
        return kind == LIMIT_INACTIVITY ? data.inactivity : kind == LIMIT_DURATION ? data.duration : data.warning;
    };
    if (message.id == ui::WM_INITDLG) {
        const TimeoutData limits = RestoreTimeoutData();
        for (const auto& [id, kind] : FIELDS) {
            ui::SpinButton(page, id).setRange(0, MOST_MINUTES);
            ui::SpinButton(page, id).setValue(secondsOf(limits, kind) / SECONDS_PER_MINUTE);
        }
        return 0;
    }
    if (message.id == ui::WM_DESTROY) {
        const TimeoutData before = RestoreTimeoutData();
        TimeoutData after;
        for (const auto& [id, kind] : FIELDS) {
            const int seconds = ui::SpinButton(page, id).value() * SECONDS_PER_MINUTE;
            (kind == LIMIT_INACTIVITY ? after.inactivity
             : kind == LIMIT_DURATION ? after.duration
                                      : after.warning) = seconds;
            if (seconds != secondsOf(before, kind)) tellDialer(kind, seconds);
        }
        SaveTimeoutData(after);
        return 0;
    }
    return ui::defaultProc(page, message);
}

class DialerObject : public shell::WPProgram {
public:
    using WPProgram::WPProgram;

    // One dialer runs at a time: opening the object brings it forward instead of starting another.
    shell::Status wpOpen(shell::View view) override {
        if (view == shell::View::Default && kernel::NamedEvent::query(DIALER_EVENT)) {
            if (tellRunningDialer(WORD_RAISE)) return {};
            return shell::Failure::CannotStart;
        }
        return WPProgram::wpOpen(view);
    }

    bool wpAddSettingsPages(shell::SettingsNotebook& notebook) override {
        notebook.insertFirst({"~Time limits", limitsPage(), limitsProc, HELP_SETTINGS});
        notebook.insertFirst({"~Modem", modemPage(), modemProc, HELP_SETTINGS});
        notebook.insertFirst({"~Phone", phonePage(), phoneProc, HELP_SETTINGS});
        return true;
    }
};

class DialerClass : public shell::M_WPProgram {
public:
    DialerClass() : M_WPProgram(std::string(CLASS_NAME), shell::BUILT_IN_VERSION) {}
    std::unique_ptr<shell::WPObject> instantiate(shell::Record record) override {
        return std::make_unique<DialerObject>(*this, std::move(record));
    }
    std::string wpclsQueryTitle() override { return std::string(OBJECT_TITLE); }
};

}  // namespace

shell::M_WPObject* dialerClass() {
    if (auto* known = shell::findClass(CLASS_NAME)) return known;
    return &shell::addClass(std::make_unique<DialerClass>());
}

void RegisterDialerObject() {
    // Through the module, so that other programs of the desktop can load the class too.
    if (!shell::findClass(CLASS_NAME) && !shell::registerClass(CLASS_NAME, MODULE_NAME)) dialerClass();
    const auto found = shell::findObject(DIALER_OBJECT);
    if (found && (*found)->record().className == CLASS_NAME) return;
    if (found) {
        // A plain program object of the same id, from an older description file: it becomes the dialer's, with the
        // settings pages, where it is and under its title.
        const shell::Record& plain = (*found)->record();
        (void)shell::createObject(CLASS_NAME, plain.title, OBJECT_SETUP, plain.location, kernel::IfExists::Replace);
        return;
    }
    (void)shell::createObject(CLASS_NAME, OBJECT_TITLE, OBJECT_SETUP, shell::DESKTOP_ID, kernel::IfExists::Fail);
}

}  // namespace account
