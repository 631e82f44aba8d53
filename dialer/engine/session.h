// The dialer's engine: one connection at a time, from the first port access to the hang-up. It owns the run state, the
// serial line and its receive buffer, the modem and gateway dialogues, the counters and the time limits, and the four
// threads of a connection (dial, read, configuration server, registration). It shows nothing itself: it traces, asks
// and reports through its FrontEnd. The Dial and Hang up commands, the clock and the login dialog call in from the main
// window's thread.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/engine/answers.h"
#include "dialer/engine/front_end.h"
#include "platform/account/account.h"
#include "platform/kernel/format.h"
#include "platform/kernel/guarded.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/process.h"
#include "platform/kernel/serial_port.h"
#include "platform/kernel/sync.h"
#include "platform/request/request.h"

namespace dialer {

inline constexpr std::string_view PROGRAM_TITLE = "Corvane Internet Dialer";
inline constexpr std::string_view READY_EVENT = "\\SEM32\\ZORVAT\\Dialer";
inline constexpr int REGISTRATION_SPEED = 2400;
// The interface that the SLIP driver brings up, whose counters the dialer shows.
inline constexpr std::string_view SLIP_INTERFACE = "sl0";

inline constexpr int SECONDS_PER_MINUTE = 60;
inline constexpr int MINUTES_PER_HOUR = 60;
inline constexpr int SECONDS_PER_HOUR = SECONDS_PER_MINUTE * MINUTES_PER_HOUR;

struct ClockTime {
    int hours = 0, minutes = 0, seconds = 0;
};
ClockTime clockTime(int seconds);
// A duration as a clock shows it: minutes and seconds below an hour, else hours, minutes and seconds.
std::string durationText(int seconds, std::string_view underAnHour, std::string_view fromAnHour);

// The system's version as its programs are told it: major and minor in tens, then the revision. The host has none of
// its own, so the dialer reports the version it was made for.
struct SystemVersion {
    static constexpr int VERSION_TENS = 10;
    int major = 20;
    int minor = 30;
    int revision = 0;
    std::string text() const;
};
inline constexpr SystemVersion SYSTEM_VERSION;

// The marks behind the byte counts (code page 850's up and down triangles).
inline constexpr char SENT_MARK = '\x1E';
inline constexpr char RECEIVED_MARK = '\x1F';

// What the modem has sent. The reader appends; the dialogue reads what lies past its cursor. Zero bytes are dropped,
// so that one cannot hide what follows.
class ReceiveBuffer {
public:
    static constexpr size_t CAPACITY = 32768;

    void clear();
    // False once the buffer is full.
    bool append(std::string_view bytes);
    std::string unread() const;
    std::string from(size_t position) const;
    size_t cursor() const;
    void setCursor(size_t position);
    // Moves the cursor to the end, and gives what it passed.
    std::string consume();

private:
    mutable std::mutex mutex_;
    std::string text_;
    size_t cursor_ = 0;
};

struct Credentials {
    std::string account;
    std::string userId;
    std::string password;
    std::string newPassword;
};

// Byte counts of an interface, or why there are none: 0 found, 3 no table, 4 no such interface.
struct InterfaceReading {
    int result = 0;
    uint64_t received = 0, sent = 0;
    uint64_t outboundDiscards = 0, inboundDiscards = 0, outboundErrors = 0, inboundErrors = 0;
};

// From the host's table, for this process's network namespace.
InterfaceReading readHostInterface(std::string_view name);

// Pure steps of the dialogues.
std::string trimLineEnd(std::string text);
// The digits and commas of a number, up to its first letter.
std::string FilterDialDigits(std::string_view number);
// 0 for four dotted decimal parts of up to three digits, none above 255; else -1.
int CheckDottedAddress(std::string_view text);
// How long the download that a configuration answer asks for takes at the connect text's speed.
std::string downloadEstimate(std::string_view connectText);

// A connection's threads: the main window's thread (the commands, the clock, the login and warning dialogs), the
// dial thread, and the read, configuration-server and registration threads that the dial thread starts. What more
// than one of them uses is either atomic or Guarded, and reached through a Locked view; the rest belongs to one thread,
// as its group says. The public methods are the main window's; the engine's steps are protected, so that tests can
// run one of them at a time.
class Session {
public:
    static constexpr size_t THROUGHPUT_SAMPLES = 5;

    using ProgramStarter =
        std::function<kernel::Result<kernel::Process>(std::string_view, const std::vector<std::string>& arguments)>;

    explicit Session(FrontEnd& front);
    ~Session();
    Session(const Session&) = delete;

    // --- Set-up, before the first dial
    void setRegistrationMode(std::string_view number);
    void setCommandLineCredentials(Credentials credentials, bool withPassword);
    void setReadyEvent(kernel::NamedEvent* event) { readyEvent_ = event; }
    // Reads the interfaces' counters; tests give their own.
    void setInterfaceReader(std::function<InterfaceReading(std::string_view name)> reader);
    // Runs the SLIP driver and the auto-start programs; tests give their own.
    void setProgramStarter(ProgramStarter starter);

    // --- Any thread
    void TraceLine(std::string_view text);
    template <class... Arguments>
    void TraceDetail(std::string_view pattern, const Arguments&... arguments) {
        if (detailedTrace()) TraceLine("[" + trimLineEnd(kernel::format(pattern, arguments...)) + "]");
    }
    bool detailedTrace() const { return detailedTrace_; }
    StatusCode storedStatus() const { return status_; }
    bool isIdle() const { return idle_; }
    bool hangUpEnabled() const { return hangUpEnabled_; }
    bool carrierSeen() const { return carrierSeen_; }
    bool registrationDone() const { return registrationDone_; }
    // Carrier detect; nothing when the query failed or the port is closed.
    std::optional<bool> queryCarrier();

    // --- The main window's thread: the commands
    void setHangUpEnabled(bool enabled) { hangUpEnabled_ = enabled; }
    // The Dial command's share: false when not idle.
    bool startDial();
    // The Hang up command's share after the checks; the main window has closed the login dialog and stopped the clock.
    void HangUp();
    void finishHangUp() { idle_ = true; }

    // --- The main window's thread: the clock, the counters and the time limits
    // Shows the three counters at zero.
    void showNoTraffic();
    bool bytesCounted();
    // The one-second clock: time now; true when hang-up was enabled by this tick.
    bool clockTick(std::time_t now);
    int connectedSeconds();
    // WM_USER+100.
    void changeLimit(int which, int seconds);
    account::TimeoutData limits();
    // The warning dialog's buttons, by its mode, and its end.
    void warningExtend(int mode, std::time_t now);
    void warningSwitchOff(int mode);
    void warningRefused(int mode);
    void setWarningOpen(int mode);

    // --- The main window's thread: the login dialog
    bool hasCommandLineCredentials() const { return commandLine_.has_value(); }
    // The command-line credentials once: true the first time, with `withPassword` telling whether to log in.
    bool takeCommandLineCredentials(Credentials& credentials, bool& withPassword);
    // The dialog opens: no new password, and OK not pressed yet.
    void beginLogin();
    // OK: stores the credentials and posts the login event.
    void submitCredentials(const Credentials& credentials);
    void setNewPassword(std::string_view password);
    Credentials credentials();

protected:
    // Reads the phone, modem and limit settings, as each dial does.
    void readSettings();

    // --- Trace and boxes, from the engine's threads
    template <class... Arguments>
    void ShowDialerError(std::string_view pattern, const Arguments&... arguments) {
        showError(kernel::format(pattern, arguments...));
    }
    void showError(std::string text);
    void TraceDialHeader();
    void SetStatus(StatusCode code, std::optional<std::string_view> text = std::nullopt);

    // --- The dial thread
    void DialThread(std::stop_token stop);
    void StartAutoStartPrograms(std::string_view userId, std::stop_token stop);

    // --- The dial thread: serial port and modem
    kernel::Status OpenCommPort(std::string_view name, std::stop_token stop);
    kernel::Status ConfigureCommPort(std::stop_token stop);
    void SetDTR(bool on, std::stop_token stop);
    void startReadThread();
    void stopReadThread();
    int ModemCommand(std::string_view command, std::string_view pattern, int timeoutMs, std::stop_token stop);
    int InitializeModem(std::stop_token stop);
    void SendEscapeAndHangUp(std::stop_token stop);
    // What the modem dials for the number, and what the boxes show of it: the dial prefix and the number's digits.
    std::string dialString(std::string_view number) const;
    int DialNumber(std::string_view number, std::stop_token stop);
    kernel::Status CloseCommPort();
    const std::string& dialledNumber() const { return dialled_; }
    const std::string& connectText() const { return connectText_; }

    // --- The dial thread: gateway login
    int GatewayExchange(std::string_view text, std::optional<std::string_view> pattern, int timeoutMs, bool trace,
                        int sends, std::stop_token stop);
    int SendCredentials(std::stop_token stop);
    void ShowGatewayError(std::string_view reply);
    int ReadAssignedAddresses(std::stop_token stop);
    int runLoginScript(std::stop_token stop);
    std::string gatewayId();
    std::string localAddress();
    std::string destinationAddress();

    // --- The configuration-server and registration threads
    void InfoServerThread(std::stop_token stop);
    void PingConfigServers(std::string& first, std::string& second, std::stop_token stop);
    void ShowLoginMessages(const request::InfoServerRecord& answer, std::stop_token stop);
    void ShowLoginMessage(std::string_view text, std::stop_token stop);
    void RegistrationThread(std::stop_token stop);

    // --- Counters and limits, from the clock and the dial thread
    void ShowSentBytes(uint64_t count);
    void ShowReceivedBytes(uint64_t count);
    void ShowThroughput(uint64_t bytesPerSecond);
    void SampleThroughput();
    InterfaceReading QueryInterfaceBytes(std::string_view name);
    InterfaceReading QueryInterfaceErrors();
    void CheckTimeouts(std::time_t now);
    uint64_t peakThroughput();
    void setStartTime(std::time_t time);

private:
    // Why a connected watch ended; Stopped when a hang-up or a finished registration ended it.
    enum class WatchEnd { Stopped, CarrierLost, SlipEnded, RegistrationEnded };
    using Procedure = void (Session::*)(std::stop_token);

    // The login: the login dialog gives the credentials, the dial thread's dialogue with the gateway reads them and
    // stores what the gateway assigns, the configuration-server thread and every trace read them.
    struct Login {
        Credentials credentials;
        std::string gatewayId;
        std::string local, destination;
    };

    // The counters, the throughput samples and the time limits: the clock and the warning dialog on the main window's
    // thread, and the dial thread, which starts them again for each dial and starts counting once connected.
    struct Meter {
        struct Shown {
            uint64_t value = 0;
            bool force = true;
            // True when the value is to be shown, which is then taken as shown.
            bool change(uint64_t to);
        };
        struct Sample {
            uint64_t total = 0;
            int seconds = 0;
        };
        Shown sent, received, throughput;
        uint64_t peak = 0;
        Sample samples[THROUGHPUT_SAMPLES];
        size_t nextSample = 0;
        std::time_t startTime = 0;
        int connectedSeconds = 0;
        std::time_t lastTraffic = 0;
        uint64_t lastTotal = 0;
        int allowance = 0;
        bool noMoreWarning[LIMIT_INACTIVITY + 1] = {};
        int warningMode = LIMIT_NONE;
        account::TimeoutData timeouts;
    };
    // What a check of the limits found, carried out once the meter is let go.
    struct LimitStep {
        bool closeInactivityWarning = false;
        TimeLimit limit = LIMIT_NONE;
        bool hangUp = false;
        // The inactivity limit's or the connection's seconds, for the texts.
        int seconds = 0;
    };

    // The threads that the dial thread starts beside itself, its SLIP driver, and the download program that a
    // configuration answer asks for. The hang-up ends them from the main window's thread; once it has begun, no thread
    // and no download starts until the next dial.
    struct Helpers {
        kernel::Thread read, info, registration;
        // The SLIP driver that the dial thread starts and watches.
        std::optional<kernel::Process> slip;
        std::optional<kernel::Process> download;
        bool ending = false;
    };

    // The serial port. Whoever holds the connection (the dial thread, or the hang-up once that thread has ended or
    // waits for it) opens and closes it, and reads, writes and sets it through port() without a lock; the threads it
    // lends the port to end before it closes. A carrier query may come from any thread: it takes only the lock that
    // opening and closing take, never one that a read or a write holds, so it waits at most for an open or a close.
    class Line {
    public:
        void open(kernel::SerialPort port);
        kernel::Status close();
        // Null while closed; for the holder and the threads it lends the port to.
        kernel::SerialPort* port() { return port_ ? &*port_ : nullptr; }
        std::optional<bool> carrier();

    private:
        std::optional<kernel::SerialPort> port_;
        // The open port as the carrier query finds it.
        kernel::Guarded<const kernel::SerialPort*> queried_;
    };

    // The dial thread's steps.
    void resetForDial(std::time_t now);
    std::optional<std::string_view> missingSetting() const;
    void refuseDial(std::string_view missing);
    int dialAttempts(std::stop_token stop);
    void showDialFailure(int first, int second, bool otherNumber);
    void noteCarrierAtLogin();
    void storeStackPassword();
    bool startSlipLink();
    bool startSlip();
    // True once the SLIP driver that was started has ended.
    bool slipEnded();
    void announceConnection(std::stop_token stop);
    void logConnection();
    WatchEnd connectedWatch(std::stop_token stop);
    void endDialThread(std::stop_token stop, WatchEnd end);
    // A thread that runs the procedure, whose boxes close when it is asked to stop.
    kernel::Thread engineThread(Procedure procedure);
    // Starts a helper, unless the hang-up has begun.
    void startHelper(kernel::Thread Helpers::*thread, std::atomic<bool>& running, Procedure procedure);
    void ReadThread(std::stop_token stop);
    // The hang-up's steps.
    void endHelperThreads();
    void traceConnectionSummary(const InterfaceReading& errors);
    void restoreStackSettings();
    void endSlip();
    void logDisconnection(const InterfaceReading& errors);

    // The configuration-server thread's steps.
    void buildConfigurationRequest(request::InfoServerRecord& query, std::string_view userId);
    bool askConfigServers(request::ServerAddressBlock& block, request::InfoServerRecord& answer, std::string_view first,
                          std::string_view second, std::stop_token stop);
    void storeConfiguration(const request::InfoServerRecord& answer, const Credentials& given);
    void traceConfiguration(const request::InfoServerRecord& answer);
    void offerDownload(std::stop_token stop);
    // Starts the download program, unless the hang-up has begun; true when it runs.
    bool startDownload(std::stop_token stop);
    void endDownload();

    LimitStep checkLimits(Meter& meter, std::time_t now, uint64_t total) const;
    void hangUpForLimit(std::string_view traced, std::string_view shown);
    std::string maskSecrets(std::string text);
    void retire(kernel::Thread& thread);

    // The stop token of the engine thread that calls, so that its boxes close when the thread is asked to stop.
    static thread_local std::stop_token threadStop;

    FrontEnd& front_;
    std::function<InterfaceReading(std::string_view)> readInterface_;
    ProgramStarter startProgram_;
    kernel::NamedEvent* readyEvent_ = nullptr;
    // Set before the first dial.
    bool registrationMode_ = false;
    std::string registrationNumber_;

    // Flags that every thread reads, each atomic on its own.
    std::atomic<bool> idle_ = true;
    std::atomic<bool> hangUpEnabled_ = false;
    std::atomic<bool> reconnect_ = false;
    std::atomic<bool> carrierSeen_ = false;
    std::atomic<bool> registrationDone_ = false;
    std::atomic<StatusCode> status_ = StatusCode::Idle;
    std::atomic<bool> statusStored_ = false;
    std::atomic<bool> detailedTrace_ = false;
    std::atomic<bool> resolverUpdated_ = false;
    std::atomic<bool> dialRunning_ = false, readRunning_ = false, infoRunning_ = false, registrationRunning_ = false;

    // The main window's thread's.
    struct CommandLineLogin {
        Credentials credentials;
        bool withPassword = false;
    };
    std::optional<CommandLineLogin> commandLine_;
    kernel::Thread dialThread_;
    std::vector<kernel::Thread> retired_;

    // The dial thread's own: the settings it reads for each dial, and what the modem answered to it.
    account::PhoneData phone_;
    account::ModemData modem_;
    std::string dialled_;
    std::string connectText_;
    Line line_;
    // The read thread appends and the holder of the line reads; it locks itself.
    ReceiveBuffer buffer_;
    kernel::Event loginEvent_;

    // Nothing that waits for another thread, shows a box or sends to a window runs while one of their views lives.
    kernel::Guarded<Login> login_;
    kernel::Guarded<Meter> meter_;
    kernel::Guarded<Helpers> helpers_;
    // Why this dial failed, which the status line keeps after the hang-up until the next dial.
    kernel::Guarded<std::string> failure_;
};

}  // namespace dialer
