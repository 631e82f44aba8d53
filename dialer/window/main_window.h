// The dialer's main window: the trace, the status line, the clock and the counters, the commands, and the login,
// warning and assistance dialogs. It is the engine's FrontEnd, and all of it lives on the toolkit thread.
#pragma once

#include <atomic>
#include <memory>

#include "dialer/command_line.h"
#include "dialer/engine/session.h"
#include "platform/account/dialer_instance.h"
#include "platform/account/resources.h"
#include "platform/help/help.h"
#include "platform/window/frame.h"

namespace dialer {

inline constexpr ui::MessageType<> WM_STATUS_CHANGED{ui::WM_USER + 1};
inline constexpr ui::MessageType<> WM_OPEN_ASSISTANCE{ui::WM_USER + 2};
// To the frame: the smallest client area that it keeps.
inline constexpr ui::MessageType<ui::Size> WM_MINIMUM_CLIENT{ui::WM_USER + 3};
inline constexpr ui::MessageType<> WM_STOP_CLOCK{ui::WM_USER + 4};
inline constexpr ui::MessageType<> WM_SHOW_START_HELP{ui::WM_USER + 5};

enum : ui::Id {
    IDC_STATUS_LINE = 501,
    IDC_CLOCK = 506,
    IDC_TRACE = 507,
    IDC_SENT = 558,
    IDC_RECEIVED = 559,
    IDC_THROUGHPUT = 560,
    CLOCK_TIMER = 1000,
};

class MainWindow : public FrontEnd {
public:
    explicit MainWindow(const CommandLine& line, kernel::NamedEvent* readyEvent);
    ~MainWindow() override;

    ui::Frame frame() const { return frame_; }
    Session& session() { return session_; }
    ui::Window loginDialog() const { return ui::Window(loginDialog_.load()); }

    // FrontEnd
    void traceLine(std::string_view line) override;
    void showBox(std::string_view text, std::string_view caption, std::stop_token stop) override;
    bool askYesNo(std::string_view text, std::stop_token stop) override;
    void showStatusText(std::string_view text) override;
    bool hasLoginDialog() override;
    void notifyLoginDialog() override;
    void sendCommand(Command command, int source) override;
    void postCommand(Command command) override;
    void stopClock() override;
    void closeMainWindow() override;
    void showCounter(Counter counter, std::string_view text) override;
    bool traceHasFocus() override;
    void FocusFirstEmptyField() override;
    void enableTraceUpdates(bool enabled) override;
    void beep(int hertz, int milliseconds) override;
    void openTimeoutWarning(int mode) override;
    void closeTimeoutWarning() override;

private:
    ui::Reply DialerWindowProc(ui::Window window, ui::Message& message);
    ui::Reply DialerFrameProc(ui::Window frame, ui::Message& message);
    ui::Reply AssistanceDlgProc(ui::Window dialog, ui::Message& message);
    ui::Reply TraceWindowProc(ui::Window window, ui::Message& message);
    ui::Reply LoginDlgProc(ui::Window dialog, ui::Message& message);
    ui::Reply TimeoutWarningDlgProc(ui::Window dialog, ui::Message& message, int mode);
    void create(ui::Window client);
    void layout(ui::Size size);
    void paintBorders(gfx::PresentationSpace& ps);
    void onCommand(ui::Id id, bool fromUser);
    void dial();
    void hangUp(bool fromUser);
    void openSettings();
    void tick();
    void runAssistance();
    void openLoginDialog();
    void closeLoginDialog();
    void loginInitialize(ui::Window dialog);
    void loginCommand(ui::Window dialog, ui::Id id);
    void loginTimer(ui::Window dialog, ui::Id timer);
    void flashPassword(ui::Window dialog);
    void loginOk(ui::Window dialog);
    void loginClose(ui::Window dialog);
    void loginStatus(ui::Window dialog);
    void popUpMenu(ui::Point at);
    void savePosition();

    Session session_;
    std::unique_ptr<account::DialerInstance> instance_;
    bool registration_;
    bool helpAtStart_;
    ui::Frame frame_;
    ui::WindowProc frameDefault_;
    ui::Window client_;
    ui::Window trace_;
    ui::WindowProc traceDefault_;
    ui::Menu popup_;
    std::unique_ptr<help::Instance> help_;
    std::atomic<ui::Reply> loginDialog_ = 0;
    std::atomic<ui::Reply> warningDialog_ = 0;
    bool clockRunning_ = false;
    int flashStep_ = 0;
};

}  // namespace dialer
