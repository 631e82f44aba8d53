#include "update/window/window_thread.h"

#include <chrono>

#include "platform/help/help.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/frame.h"
#include "platform/window/system.h"
#include "update/engine/updater.h"
#include "update/window/resources.h"

namespace update {
namespace {

struct BoxRequest {
    BoxKind kind;
    std::string caption;
    std::string text;
};

struct Progress {
    int64_t received;
    int64_t total;
};

inline constexpr ui::MessageType<BoxRequest> UM_MESSAGE_BOX{ui::WM_USER + 100};
inline constexpr ui::MessageType<> UM_TARGET_DIALOG{ui::WM_USER + 101};
inline constexpr ui::MessageType<std::string> UM_STATUS{ui::WM_USER + 102};
inline constexpr ui::MessageType<> UM_PACKAGE_DIALOG{ui::WM_USER + 103};
inline constexpr ui::MessageType<std::vector<std::string>> UM_FILL_LIST{ui::WM_USER + 104};
inline constexpr ui::MessageType<std::string> UM_WAIT_INSTALL{ui::WM_USER + 105};
inline constexpr ui::MessageType<std::string> UM_PROGRESS_DIALOG{ui::WM_USER + 106};
inline constexpr ui::MessageType<Progress> UM_PROGRESS{ui::WM_USER + 107};
inline constexpr ui::MessageType<> UM_CLOSE_PROGRESS{ui::WM_USER + 108};
inline constexpr ui::MessageType<std::string> UM_UNPACK_DIALOG{ui::WM_USER + 109};
inline constexpr ui::MessageType<std::string> UM_UNPACKED_FILE{ui::WM_USER + 110};

constexpr bool isRequest(ui::MessageId id) {
    return id >= UM_MESSAGE_BOX && id <= UM_UNPACKED_FILE;
}

constexpr int NO_SELECTION = -1;
const std::vector<std::string> SLIDER_SCALE = {"", "25%", "50%", "75%", ""};

enum : ui::Id { IDT_SHOW_UNPACKED = 1 };

using Clock = std::chrono::steady_clock;
// The list of unpacked files measures only the lines that come, but still places all its lines again whenever it
// grows, and the dialog is painted again after each change; so names that arrive faster than it can take them one by
// one wait, and go in together, after a pause that is this many times what the last batch cost. Keeping the list then
// costs a fixed share of the unpacking, however many files the package holds.
constexpr int PAUSE_PER_COST = 4;

// The window side of one run. Everything here runs on the window thread.
class WindowSide {
public:
    explicit WindowSide(RequestSlot& slot) : slot_(slot) {}

    bool CreateMainWindow();
    ui::Reply MainWindowProc(ui::Window window, ui::Message& message);

private:
    void done(int result = 0) {
        slot_.result = result;
        slot_.requestDone.post();
    }
    ui::Window current() const { return slot_.dialogs.empty() ? ui::Window() : slot_.dialogs.back(); }
    bool isCurrent(ui::Id dialog) const { return current() && current().id() == dialog; }
    ui::Window boxOwner() const { return current() ? current() : ui::Window(frame_); }

    void CenterDialog(ui::Window dialog);
    // Runs a modal dialog whose procedure sees WM_INITDLG after CenterDialog, and which stops being current as it ends.
    void runModal(const ui::Item& table, const ui::WindowProc& procedure);

    int ShowMessageBox(ui::Window owner, BoxKind kind, const std::string& caption, const std::string& text,
                       std::stop_token stop = {});
    void showPackageDialog();
    void showProgressDialog(const std::string& displayText);
    void showTargetDialog();
    void showUnpackDialog(const std::string& displayText);
    void closeProgressDialog();
    // A dismissed dialog may wait a while for its modal loop to unwind, and is no longer the current one meanwhile.
    void dismiss(ui::Window dialog, int result);
    void fillPackageList(std::vector<std::string> texts);
    void packageCommand(ui::Window dialog, ui::Id command);
    // Asks whether to stop the transfer; the question goes with its dialog.
    void ConfirmCancel(ui::Window dialog);
    void enableInstall(const std::string& target);
    void showProgress(const Progress& progress);
    // The newest name goes to the top of the list, where the user sees it.
    void addUnpackedFile(std::string name);
    void showUnpackedFiles();
    void endPackageDialog(ui::Window dialog, int result);

    RequestSlot& slot_;
    ui::Frame frame_;
    gfx::Bitmap icon_;
    // The names that the unpack dialog's list does not show yet, and when it may next take them.
    std::vector<std::string> unpackedNames_;
    Clock::time_point nextShowing_;
};

bool WindowSide::CreateMainWindow() {
    icon_ = programIcon();
    frame_ = ui::createFrame(
        {.id = ID_MAIN_FRAME, .title = "Installation Window", .className = "UPDATE_WINDOW_CLASS", .icon = icon_},
        [this](ui::Window window, ui::Message& message) { return MainWindowProc(window, message); });
    if (!frame_) return false;
    slot_.mainWindow = frame_.client();
    slot_.help = std::make_unique<help::Instance>(
        help::Setup{.title = std::string(HELP_TITLE), .libraries = std::string(HELP_LIBRARY), .table = helpTable()});
    if (const help::Error error = slot_.help->error(); error != help::Error::None || !slot_.help->associate(frame_)) {
        slot_.help.reset();
        ui::messageBox(frame_, {kernel::format("Couldn't load help instance, err = %d.", error), "Error",
                                ui::Buttons::Ok, ui::Icon::Warning});
    }
    return true;
}

ui::Reply WindowSide::MainWindowProc(ui::Window window, ui::Message& message) {
    // Whatever else the worker asks next finds the list whole.
    if (isRequest(message.id) && message.id != UM_UNPACKED_FILE) showUnpackedFiles();
    switch (message.id) {
        case UM_MESSAGE_BOX: {
            const auto& box = message.get(UM_MESSAGE_BOX);
            done(ShowMessageBox(boxOwner(), box.kind, box.caption, box.text));
            return 0;
        }
        case UM_TARGET_DIALOG: showTargetDialog(); return 0;
        case UM_STATUS:
            if (current()) current().item(IDC_STATUS).setText(message.get(UM_STATUS));
            done();
            return 0;
        case UM_PACKAGE_DIALOG: showPackageDialog(); return 0;
        case UM_FILL_LIST:
            fillPackageList(std::move(message.get(UM_FILL_LIST)));
            done();
            return 0;
        case UM_WAIT_INSTALL: enableInstall(message.get(UM_WAIT_INSTALL)); return 0;
        case UM_PROGRESS_DIALOG: showProgressDialog(message.get(UM_PROGRESS_DIALOG)); return 0;
        case UM_PROGRESS:
            showProgress(message.get(UM_PROGRESS));
            done(slot_.cancel.stop_requested());
            return 0;
        case UM_CLOSE_PROGRESS:
            closeProgressDialog();
            done();
            return 0;
        case UM_UNPACK_DIALOG: showUnpackDialog(message.get(UM_UNPACK_DIALOG)); return 0;
        case UM_UNPACKED_FILE: addUnpackedFile(std::move(message.get(UM_UNPACKED_FILE))); return 0;
        default: return ui::defaultProc(window, message);
    }
}

void WindowSide::CenterDialog(ui::Window dialog) {
    slot_.dialogs.push_back(dialog);
    dialog.setIcon(icon_);
    dialog.centreOnScreen();
}

void WindowSide::runModal(const ui::Item& table, const ui::WindowProc& procedure) {
    ui::runDialog(frame_, table, [this, procedure](ui::Window dialog, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) CenterDialog(dialog);
        if (message.id == ui::WM_DESTROY) std::erase(slot_.dialogs, dialog);
        return procedure(dialog, message);
    });
}

int WindowSide::ShowMessageBox(ui::Window owner, BoxKind kind, const std::string& caption, const std::string& text,
                               std::stop_token stop) {
    const ui::Buttons buttons = kind == BoxKind::Ok      ? ui::Buttons::Ok
                                : kind == BoxKind::YesNo ? ui::Buttons::YesNo
                                                         : ui::Buttons::OkCancel;
    const ui::Answer answer = ui::messageBox(owner, {text, caption, buttons, ui::Icon::Warning}, std::move(stop));
    return answer == ui::Answer::Ok || answer == ui::Answer::Yes ? ANSWER_OK : ANSWER_CANCEL;
}

// The event for the dialog's opening is posted at its initialisation; the one for Install or Cancel when either is
// pressed, or when the dialog ends while the worker waits for them.
void WindowSide::showPackageDialog() {
    runModal(packageDialog(), [this](ui::Window dialog, ui::Message& message) -> ui::Reply {
        switch (message.id) {
            case ui::WM_INITDLG:
                dialog.item(IDC_TARGET).setText("");
                done();
                return 0;
            case ui::WM_COMMAND: packageCommand(dialog, message.get(ui::WM_COMMAND).id); return 0;
            case ui::WM_CONTROL: {
                // Enter or a double click in the list chooses the package, as Install does.
                const ui::Control control = message.get(ui::WM_CONTROL);
                if (control.id == IDC_PACKAGE_LIST && control.notice == ui::LN_ENTER)
                    packageCommand(dialog, IDC_INSTALL);
                return 0;
            }
            case ui::WM_DESTROY:
                if (slot_.awaitingInstall) endPackageDialog(dialog, NO_SELECTION);
                return ui::defaultProc(dialog, message);
            default: return ui::defaultProc(dialog, message);
        }
    });
}

void WindowSide::packageCommand(ui::Window dialog, ui::Id command) {
    const bool cancels = command == IDC_CANCEL || command == ui::DID_CANCEL;
    if (command == IDC_INSTALL && slot_.awaitingInstall) {
        endPackageDialog(dialog, ui::List(dialog, IDC_PACKAGE_LIST).selection());
    } else if (cancels && slot_.awaitingInstall) {
        endPackageDialog(dialog, NO_SELECTION);
    } else if (cancels) {
        // The list is still awaited: the worker sees this in its next wait for the server.
        slot_.cancel.request_stop();
        dialog.item(IDC_CANCEL).enable(false);
    }
}

void WindowSide::endPackageDialog(ui::Window dialog, int result) {
    slot_.awaitingInstall = false;
    dismiss(dialog, result);
    done(result);
}

void WindowSide::dismiss(ui::Window dialog, int result) {
    std::erase(slot_.dialogs, dialog);
    ui::dismissDialog(dialog, result);
}

// The first package starts out selected: the one that the list shows as current is the one that Install takes.
void WindowSide::fillPackageList(std::vector<std::string> texts) {
    if (!isCurrent(IDD_PACKAGES)) return;
    const ui::List list(current(), IDC_PACKAGE_LIST);
    list.setItems(std::move(texts));
    if (list.count() > 0) list.select(0);
}

// A cancel pressed after the list came, before the worker asked for the choice, is the choice.
void WindowSide::enableInstall(const std::string& target) {
    if (!isCurrent(IDD_PACKAGES) || slot_.cancel.stop_requested()) return done(NO_SELECTION);
    slot_.awaitingInstall = true;
    current().item(IDC_INSTALL).enable();
    std::string shown = target;
    if (shown.size() > 1 && kernel::isSeparator(shown.back())) shown.pop_back();
    current().item(IDC_TARGET).setText(shown);
}

void WindowSide::showProgressDialog(const std::string& displayText) {
    runModal(progressDialog(), [this, displayText](ui::Window dialog, ui::Message& message) -> ui::Reply {
        switch (message.id) {
            case ui::WM_INITDLG:
                dialog.item(IDC_PACKAGE_NAME).setText(displayText);
                ui::Slider(dialog, IDC_PROGRESS).setScale(SLIDER_SCALE);
                dialog.item(IDC_BYTES_RECEIVED).setText("0 bytes");
                done();
                return 0;
            case ui::WM_COMMAND:
                // Closing the dialog by other means than Cancel does nothing.
                if (message.get(ui::WM_COMMAND).id == IDC_CANCEL) ConfirmCancel(dialog);
                return 0;
            default: return ui::defaultProc(dialog, message);
        }
    });
}

void WindowSide::ConfirmCancel(ui::Window dialog) {
    slot_.openQuestion = std::stop_source();
    const int answer = ShowMessageBox(dialog, BoxKind::YesNo, "Cancel Installation", "Cancel retrieving this package?",
                                      slot_.openQuestion.get_token());
    if (answer == ANSWER_OK && dialog.exists()) slot_.cancel.request_stop();
}

void WindowSide::showProgress(const Progress& progress) {
    if (!isCurrent(IDD_PROGRESS)) return;
    const ui::Slider slider(current(), IDC_PROGRESS);
    slider.enable(progress.total > 0);
    if (progress.total > 0) slider.setProgress(std::min(progress.received, progress.total), progress.total);
    current().item(IDC_BYTES_RECEIVED).setText(kernel::format("%d bytes", progress.received));
}

void WindowSide::addUnpackedFile(std::string name) {
    if (!isCurrent(IDD_UNPACK)) return;
    unpackedNames_.push_back(std::move(name));
    const Clock::time_point now = Clock::now();
    if (now >= nextShowing_) return showUnpackedFiles();
    if (unpackedNames_.size() == 1)
        current().startTimer(IDT_SHOW_UNPACKED, std::chrono::ceil<std::chrono::milliseconds>(nextShowing_ - now));
}

void WindowSide::showUnpackedFiles() {
    if (unpackedNames_.empty()) return;
    const std::vector<std::string> names = std::exchange(unpackedNames_, {});
    if (!isCurrent(IDD_UNPACK)) return;
    current().stopTimer(IDT_SHOW_UNPACKED);
    const Clock::time_point start = Clock::now();
    const ui::List files(current(), IDC_UNPACKED_FILES);
    for (const std::string& name : names) files.append(name);
    // Scrolling lays the list out at once, so the time taken is what the batch cost.
    files.scrollToTop(files.count() - 1);
    const Clock::time_point end = Clock::now();
    nextShowing_ = end + (end - start) * PAUSE_PER_COST;
}

void WindowSide::closeProgressDialog() {
    if (!isCurrent(IDD_PROGRESS)) return;
    slot_.openQuestion.request_stop();
    dismiss(current(), 0);
}

void WindowSide::showTargetDialog() {
    slot_.target.reset();
    runModal(targetDirectoryDialog(), [this](ui::Window dialog, ui::Message& message) -> ui::Reply {
        switch (message.id) {
            case ui::WM_INITDLG: dialog.item(IDC_TARGET_ENTRY).setText(""); return 0;
            case ui::WM_COMMAND: {
                const ui::Id command = message.get(ui::WM_COMMAND).id;
                if (command == ui::DID_CANCEL) {
                    dismiss(dialog, ui::DID_CANCEL);
                    return 0;
                }
                const std::string path = dialog.item(IDC_TARGET_ENTRY).text().substr(0, LONGEST_TARGET);
                if (IsValidPath(path)) {
                    slot_.target = path;
                    dismiss(dialog, ui::DID_OK);
                } else {
                    ui::messageBox(dialog,
                                   {kernel::format("\"%s\" isn't a valid path.  You must enter a valid path.", path),
                                    "Error", ui::Buttons::Ok, ui::Icon::Warning});
                }
                return 0;
            }
            default: return ui::defaultProc(dialog, message);
        }
    });
    done();
}

void WindowSide::showUnpackDialog(const std::string& displayText) {
    runModal(unpackDialog(), [this, displayText](ui::Window dialog, ui::Message& message) -> ui::Reply {
        switch (message.id) {
            case ui::WM_INITDLG:
                dialog.item(IDC_PACKAGE_NAME).setText(displayText);
                done();
                return 0;
            case ui::WM_COMMAND: return 0;  // it ends only with the program
            case ui::WM_TIMER:
                if (message.get(ui::WM_TIMER) == IDT_SHOW_UNPACKED) showUnpackedFiles();
                return 0;
            default: return ui::defaultProc(dialog, message);
        }
    });
}

}  // namespace

RequestSlot::RequestSlot() = default;
RequestSlot::~RequestSlot() = default;

void RunWindowSide(RequestSlot& slot) {
    WindowSide side(slot);
    if (!side.CreateMainWindow()) {
        slot.result = WINDOW_START_FAILED;
        slot.requestDone.post();
        return;
    }
    slot.result = 0;
    slot.requestDone.post();
    ui::runMessageLoop();
    slot.help.reset();
    ui::frameOf(slot.mainWindow).destroy();
    slot.dialogs.clear();
}

int WindowRequests::request(ui::Message message) {
    slot_.requestDone.reset();
    if (!slot_.mainWindow.post(std::move(message))) return ANSWER_CANCEL;
    slot_.requestDone.wait();
    return slot_.result;
}

void WindowRequests::OpenPackageDialog() {
    request(UM_PACKAGE_DIALOG);
}

void WindowRequests::ShowStatus(std::string_view text) {
    request({UM_STATUS, std::string(text)});
}

int WindowRequests::AskUser(BoxKind kind, std::string_view caption, std::string_view text) {
    return request({UM_MESSAGE_BOX, BoxRequest{kind, std::string(caption), std::string(text)}});
}

std::optional<std::string> WindowRequests::AskTargetDirectory() {
    request(UM_TARGET_DIALOG);
    return slot_.target;
}

void WindowRequests::FillPackageList(const PackageList& list) {
    std::vector<std::string> texts;
    for (const auto& entry : list) texts.push_back(entry.displayText);
    request({UM_FILL_LIST, std::move(texts)});
}

int WindowRequests::WaitForInstall(std::string_view target) {
    return request({UM_WAIT_INSTALL, std::string(target)});
}

void WindowRequests::OpenProgressDialog(std::string_view displayText) {
    request({UM_PROGRESS_DIALOG, std::string(displayText)});
}

bool WindowRequests::ReportProgress(int64_t received, int64_t total) {
    return request({UM_PROGRESS, Progress{received, total}}) != 0;
}

void WindowRequests::CloseProgressDialog() {
    request(UM_CLOSE_PROGRESS);
}

void WindowRequests::OpenUnpackDialog(std::string_view displayText) {
    CloseProgressDialog();
    request({UM_UNPACK_DIALOG, std::string(displayText)});
}

void WindowRequests::ReportUnpackedFile(std::string_view name) {
    slot_.mainWindow.post({UM_UNPACKED_FILE, std::string(name)});
}

int WindowThread::StartWindowThread() {
    slot_.requestDone.reset();
    thread_ = kernel::Thread([this](std::stop_token) {
        if (!ui::displayAvailable()) {
            slot_.result = WINDOW_START_FAILED;
            slot_.requestDone.post();
            return;
        }
        ui::initialize("update");
        RunWindowSide(slot_);
        ui::terminate();
    });
    slot_.requestDone.wait();
    if (slot_.result != 0) {
        kernel::print("FATAL: window interface didn't initialize.\n");
        kernel::flushOutput();
        return EXIT_NO_WINDOWS;
    }
    requests_.OpenPackageDialog();
    return 0;
}

void WindowThread::StopWindowThread() {
    slot_.mainWindow.post(ui::WM_QUIT);
    thread_.join();
}

}  // namespace update
