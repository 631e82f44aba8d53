// The retriever's windows. They all live on the window thread, which is the toolkit thread: a hidden main window that
// carries out the worker's requests, and the dialogs for the packages, the progress, the target directory and the
// unpacking. The worker asks for each effect with one posted message and waits on one event, which the window side
// posts exactly once when the request has been carried out.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "update/engine/front_end.h"

namespace help {
class Instance;
}

namespace update {

// Shared by the worker and the window thread, one request at a time.
struct RequestSlot {
    RequestSlot();
    ~RequestSlot();

    ui::Window mainWindow;  // set before the start-up event is posted
    kernel::Event requestDone;
    std::atomic<int> result = 0;  // written before requestDone is posted
    std::stop_source cancel;      // the user's cancel, before the list arrives or confirmed in the progress dialog

    // The window thread's own.
    std::vector<ui::Window> dialogs;  // the open ones; the last is the current dialog
    std::optional<std::string> target;
    bool awaitingInstall = false;
    std::stop_source openQuestion;  // ends the progress dialog's Cancel question
    std::unique_ptr<help::Instance> help;
};

inline constexpr int WINDOW_START_FAILED = 100;
// The program's exit code when its windows could not be started.
inline constexpr int EXIT_NO_WINDOWS = -2;

// Makes the hidden main window on the calling thread, which must be the toolkit thread, posts the slot's event with
// 0 (or WINDOW_START_FAILED), and carries out requests until WM_QUIT. Tests call it on the test's own toolkit thread.
void RunWindowSide(RequestSlot& slot);

// The worker's side of the protocol.
class WindowRequests : public FrontEnd {
public:
    explicit WindowRequests(RequestSlot& slot) : slot_(slot) {}

    void OpenPackageDialog();
    void ShowStatus(std::string_view text) override;
    int AskUser(BoxKind kind, std::string_view caption, std::string_view text) override;
    std::optional<std::string> AskTargetDirectory() override;
    void FillPackageList(const PackageList& list) override;
    int WaitForInstall(std::string_view target) override;
    void OpenProgressDialog(std::string_view displayText) override;
    bool ReportProgress(int64_t received, int64_t total) override;
    void CloseProgressDialog();
    void OpenUnpackDialog(std::string_view displayText) override;
    void ReportUnpackedFile(std::string_view name) override;
    std::stop_token cancelToken() override { return slot_.cancel.get_token(); }

private:
    int request(ui::Message message);

    RequestSlot& slot_;
};

// The program's own window thread.
class WindowThread {
public:
    // 0 once the package dialog is up, else the exit code for a failed start, with its line printed.
    int StartWindowThread();
    // Ends every dialog and the thread.
    void StopWindowThread();
    WindowRequests& requests() { return requests_; }

private:
    RequestSlot slot_;
    WindowRequests requests_{slot_};
    kernel::Thread thread_;
};

}  // namespace update
