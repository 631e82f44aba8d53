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

// Counter fields of the main window, and the marks behind the byte counts (code page 850's up and down triangles).
enum CounterItem : int { IDC_SENT = 558, IDC_RECEIVED = 559, IDC_THROUGHPUT = 560 };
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
    bool isFull() const;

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

class Session {
public:
    static constexpr size_t THROUGHPUT_SAMPLES = 5;

    using ProgramStarter =
        std::function<kernel::Result<kernel::Process>(std::string_view, const std::vector<std::string>& arguments)>;

    explicit Session(FrontEnd& front);
    ~Session();
    Session(const Session&) = delete;

    // --- Set-up by the main window and the command line
    void setRegistrationMode(std::string_view number);
    void setCommandLineCredentials(Credentials credentials, bool withPassword);
    bool hasCommandLineCredentials() const { return commandLine_.has_value(); }
    // The command-line credentials once: true the first time, with `withPassword` telling whether to log in.
    bool takeCommandLineCredentials(Credentials& credentials, bool& withPassword);
    // Reads the interfaces' counters; tests give their own.
    void setReadyEvent(kernel::NamedEvent* event) { readyEvent_ = event; }
    void setInterfaceReader(std::function<InterfaceReading(std::string_view name)> reader);
    // Runs the SLIP driver and the auto-start programs; tests give their own.
    void setProgramStarter(ProgramStarter starter);

    // Reads the phone, modem and limit settings, as each dial does.
    void readSettings();

    // --- Trace
    void TraceLine(std::string_view text);
    template <class... Arguments>
    void TraceDetail(std::string_view pattern, const Arguments&... arguments) {
        if (detailedTrace()) TraceLine("[" + trimLineEnd(kernel::format(pattern, arguments...)) + "]");
    }
    template <class... Arguments>
    void ShowDialerError(std::string_view pattern, const Arguments&... arguments) {
        showError(kernel::format(pattern, arguments...));
    }
    void showError(std::string text);
    void TraceDialHeader();
    bool detailedTrace() const { return detailedTrace_; }

    // --- State machine
    void SetStatus(StatusCode code, std::optional<std::string_view> text = std::nullopt);
    StatusCode storedStatus() const { return status_; }
    bool isIdle() const { return idle_; }
    bool hangUpEnabled() const { return hangUpEnabled_; }
    void setHangUpEnabled(bool enabled) { hangUpEnabled_ = enabled; }
    // The Dial command's share: false when not idle.
    bool startDial();
    // The Hang up command's share after the checks; the main window has closed the login dialog and stopped the clock.
    void HangUp();
    void finishHangUp() { idle_ = true; }
    void DialThread(std::stop_token stop);
    void StartAutoStartPrograms(std::string_view userId, std::stop_token stop);

    // --- Serial port and modem
    kernel::Status OpenCommPort(std::string_view name, std::stop_token stop);
    kernel::Status ConfigureCommPort(std::stop_token stop);
    void SetDTR(bool on, std::stop_token stop);
    void startReadThread();
    void stopReadThread();
    int ModemCommand(std::string_view command, std::string_view pattern, int timeoutMs, std::stop_token stop);
    int InitializeModem(std::stop_token stop);
    void SendEscapeAndHangUp(std::stop_token stop);
    static std::string FilterDialDigits(std::string_view number);
    // What the modem dials for the number, and what the boxes show of it: the dial prefix and the number's digits.
    std::string dialString(std::string_view number) const;
    int DialNumber(std::string_view number, std::stop_token stop);
    kernel::Status CloseCommPort();
    // Carrier detect; nothing when the query failed.
    std::optional<bool> queryCarrier();
    kernel::SerialPort* port() { return port_ ? &*port_ : nullptr; }
    const std::string& dialledNumber() const { return dialled_; }
    const std::string& connectText() const { return connectText_; }

    // --- Gateway login
    int GatewayExchange(std::string_view text, std::optional<std::string_view> pattern, int timeoutMs, bool trace,
                        int sends, std::stop_token stop);
    int SendCredentials(std::stop_token stop);
    void ShowGatewayError(std::string_view reply);
    int ReadAssignedAddresses(std::stop_token stop);
    static int CheckDottedAddress(std::string_view text);
    int runLoginScript(std::stop_token stop);
    // From the login dialog: stores the credentials and posts the login event.
    void submitCredentials(const Credentials& credentials);
    void setNewPassword(std::string_view password);
    Credentials credentials() const;
    kernel::Event& loginEvent() { return loginEvent_; }
    const std::string& gatewayId() const { return gatewayId_; }
    std::string localAddress() const;
    std::string destinationAddress() const;
    bool carrierSeen() const { return carrierSeen_; }

    // --- Configuration server and registration
    void InfoServerThread(std::stop_token stop);
    void PingConfigServers(std::string& first, std::string& second, std::stop_token stop);
    void ShowLoginMessages(const request::InfoServerRecord& answer, std::stop_token stop);
    void ShowLoginMessage(std::string_view text, std::stop_token stop);
    void RegistrationThread(std::stop_token stop);
    // Starts the download program, unless the hang-up has begun; true when it runs.
    bool startDownload(std::stop_token stop);
    void endDownload();
    bool registrationDone() const { return registrationDone_; }
    static std::string downloadEstimate(std::string_view connectText);

    // --- Counters and limits
    void ShowSentBytes(uint64_t count);
    void ShowReceivedBytes(uint64_t count);
    void ShowThroughput(uint64_t bytesPerSecond);
    void SampleThroughput();
    InterfaceReading QueryInterfaceBytes(std::string_view name);
    InterfaceReading QueryInterfaceErrors();
    void CheckTimeouts(std::time_t now);
    uint64_t peakThroughput() const { return peak_; }
    bool bytesCounted() const { return sent_.value > 0 || received_.value > 0; }
    // The one-second clock: time now; true when hang-up was enabled by this tick.
    bool clockTick(std::time_t now);
    int connectedSeconds() const { return connectedSeconds_; }
    void setStartTime(std::time_t time) { startTime_ = time; }
    // WM_USER+100.
    void changeLimit(int which, int seconds);
    const account::TimeoutData& limits() const { return timeouts_; }
    // The warning dialog's buttons, by its mode.
    void warningExtend(int mode, std::time_t now);
    void warningSwitchOff(int mode);
    void warningRefused(int mode);
    void setWarningOpen(int mode) { warningMode_ = mode; }

    static std::string trimLineEnd(std::string text);

    // The stop token of the engine thread that calls, so that its boxes close when the thread is asked to stop.
    static thread_local std::stop_token threadStop;

private:
    // Why a connected watch ended; Stopped when a hang-up or a finished registration ended it.
    enum class WatchEnd { Stopped, CarrierLost, SlipEnded, RegistrationEnded };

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
    void announceConnection(std::stop_token stop);
    void logConnection();
    WatchEnd connectedWatch(std::stop_token stop);
    void endDialThread(std::stop_token stop, WatchEnd end);
    // Runs the procedure on the thread, whose boxes close when it is asked to stop.
    void startEngineThread(kernel::Thread& thread, std::atomic<bool>& running,
                           void (Session::*procedure)(std::stop_token));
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

    std::string maskSecrets(std::string text) const;
    void ReadThread(std::stop_token stop);
    void retire(kernel::Thread& thread);
    void hangUpForLimit(std::string_view traced, std::string_view shown);

    FrontEnd& front_;
    std::function<InterfaceReading(std::string_view)> readInterface_;
    ProgramStarter startProgram_;

    // Run state
    std::atomic<bool> idle_ = true;
    std::atomic<bool> hangUpEnabled_ = false;
    bool registrationMode_ = false;
    std::string registrationNumber_;
    std::atomic<bool> reconnect_ = false;
    std::atomic<bool> carrierSeen_ = false;
    std::atomic<bool> registrationDone_ = false;
    std::atomic<StatusCode> status_ = StatusCode::Idle;
    std::atomic<bool> statusStored_ = false;
    std::atomic<bool> detailedTrace_ = false;
    std::atomic<bool> resolverUpdated_ = false;

    kernel::Thread dialThread_, readThread_, infoThread_, registrationThread_;
    std::atomic<bool> dialRunning_ = false, readRunning_ = false, infoRunning_ = false, registrationRunning_ = false;
    std::vector<kernel::Thread> retired_;
    std::optional<kernel::Process> slip_;
    // The download program that a configuration answer asked for; the hang-up ends it.
    std::mutex downloadMutex_;
    std::optional<kernel::Process> download_;
    kernel::NamedEvent* readyEvent_ = nullptr;

    account::PhoneData phone_;
    account::ModemData modem_;
    account::TimeoutData timeouts_;

    // Serial line
    // Guards the port's opening and closing against the login dialog's carrier queries.
    mutable std::mutex portMutex_;
    std::optional<kernel::SerialPort> port_;
    ReceiveBuffer buffer_;
    std::string dialled_;
    std::string connectText_;

    // Login
    mutable std::mutex credentialsMutex_;
    Credentials credentials_;
    std::optional<Credentials> commandLine_;
    bool commandLinePassword_ = false;
    kernel::Event loginEvent_;
    std::string gatewayId_;
    std::string local_, destination_;

    // Clock, counters and limits
    std::atomic<std::time_t> startTime_ = 0;
    std::atomic<int> connectedSeconds_ = 0;
    struct Shown {
        uint64_t value = 0;
        bool force = true;
    };
    Shown sent_, received_, throughput_;
    uint64_t peak_ = 0;
    struct Sample {
        uint64_t total = 0;
        int seconds = 0;
    };
    Sample samples_[THROUGHPUT_SAMPLES];
    size_t nextSample_ = 0;
    std::time_t lastTraffic_ = 0;
    uint64_t lastTotal_ = 0;
    int allowance_ = 0;
    bool noMoreWarning_[LIMIT_INACTIVITY + 1] = {};
    std::atomic<int> warningMode_ = 0;
};

}  // namespace dialer
