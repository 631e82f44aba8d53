// What the dialer's engine needs of its windows. The main window fills it in; tests record it. Every call may come from
// any of the engine's threads, and those that show something wait until the user has answered.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace dialer {

enum class StatusCode : uint8_t {
    Idle = 0,
    OpeningPort = 1,
    InitializingModem = 2,
    Dialing = 3,
    LoggingIn = 4,
    WaitingForPassword = 5,
    Authenticating = 6,
    RetryingAuthentication = 7,
    Connected = 8,
    LoginFailed = 11,
    PortFailed = 12,
    ModemFailed = 13,
    DialFailed = 14,
    AddressFailed = 15,
    HangingUp = 16,
};

// Commands of the main window.
enum Command : int {
    IDM_DIAL = 502,
    IDM_HANGUP = 503,
    IDM_SETTINGS = 504,
    IDM_HELP = 505,
    IDM_SAVE = 512,
    IDM_COPY = 513,
    IDM_PRINT = 514,
};
// The second parameter of a Hang up that the user chose.
inline constexpr int FROM_USER = 2;

// The time limits, as the warning dialog's mode and a change of the settings name them; LIMIT_NONE is no warning.
enum TimeLimit : int { LIMIT_NONE = 0, LIMIT_DURATION = 1, LIMIT_INACTIVITY = 2, LIMIT_WARNING_LEAD = 3 };

// The three counter fields of the main window.
enum class Counter : uint8_t { Sent, Received, Throughput };

// The three tones that sound when a time limit warns or hangs up.
inline constexpr int ALARM_HERTZ[] = {1760, 2640, 1760};
inline constexpr int ALARM_MS = 55;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // One line of the trace window.
    virtual void traceLine(std::string_view line) = 0;
    // A system-modal warning box titled with the program's title. A stop request closes it.
    virtual void showBox(std::string_view text, std::string_view caption, std::stop_token stop) = 0;
    // True on Yes.
    virtual bool askYesNo(std::string_view text, std::stop_token stop) = 0;
    // The status line and the login dialog's status field.
    virtual void showStatusText(std::string_view text) = 0;
    // Whether the login dialog is open, and WM_USER+1 to it.
    virtual bool hasLoginDialog() = 0;
    virtual void notifyLoginDialog() = 0;
    // Sends a command to the main window and waits until it has been carried out.
    virtual void sendCommand(Command command, int source = 0) = 0;
    // Posts it.
    virtual void postCommand(Command command) = 0;
    // Stops the main window's one-second clock.
    virtual void stopClock() = 0;
    // Closes the main window, which ends the program.
    virtual void closeMainWindow() = 0;
    virtual void showCounter(Counter counter, std::string_view text) = 0;
    // Whether the trace window has the keyboard; and gives the first empty field of the login dialog the focus.
    virtual bool traceHasFocus() = 0;
    virtual void FocusFirstEmptyField() = 0;
    // Switches the trace window's redrawing off and on.
    virtual void enableTraceUpdates(bool enabled) = 0;
    virtual void beep(int hertz, int milliseconds) = 0;
    // Opens the time-limit warning for the call duration or the inactivity, modally; returns when it has closed.
    virtual void openTimeoutWarning(int mode) = 0;
    virtual void closeTimeoutWarning() = 0;
};

}  // namespace dialer
