// The 5250 emulator's entry and its three threads: the window's, the communications thread, and the one that asks about
// transmission errors while another sits in a retry loop.

#include <atomic>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "platform/window/system.h"
#include "tn5250/datastream/records.h"
#include "tn5250/keys/normal_keys.h"
#include "tn5250/setup/fatal_error.h"
#include "tn5250/text/text_mode.h"
#include "tn5250/window/dialogs.h"
#include "tn5250/window/help.h"
#include "tn5250/window/main_window.h"

namespace tn5250 {
namespace {

using namespace std::chrono_literals;

enum ExitCode { ENDED = 0, FAILED = 1, CANCELLED = 2 };
enum class StartupState { Running, Connected, Failed, Connecting };

constexpr int MOST_ARGUMENTS = 48;
constexpr size_t LOGGED_TEXT_LENGTH = 15;
constexpr auto RETRY_PAUSE = 200ms, RECEIVE_INTERVAL = 50ms, STARTUP_TICK = 1000ms, SETUP_POLL = 500ms;
constexpr ui::Id STARTUP_TIMER = 5;
constexpr uint8_t PATIENT_TICKS = 8;
constexpr ui::MessageType<Direction> TRANSMISSION_ERROR{ui::WM_USER + 0x120};

// It lives until the process ends, since its threads may be waiting on the network then.
class Emulator : RetryControl {
public:
    Emulator(std::string programPath, Options options)
        : programPath_(std::move(programPath)),
          options_(std::move(options)),
          window_(options_, std::bind_front(&Emulator::guarded, this)) {}

    // The error dialog's thread comes first, since the communications thread may ask for the dialog at once.
    [[noreturn]] void run() {
        if (options_.trace) trace_.open("tn5250.log", options_.tables);
        StartErrorDialogThread();
        StartCommThread();
        CreateStartupWindow();
        ui::runMessageLoop();
        window_.saveSettings();
        DestroyHelp();
        connection_.CloseSocket();
        ExitProgram(state_ == StartupState::Failed ? FAILED : ENDED);
    }

private:
    void StartErrorDialogThread() {
        errorThread_ = kernel::Thread([this](auto) { ErrorDialogThread(); });
        errorWindowMade_.wait();
    }

    void StartCommThread() {
        commThread_ = kernel::Thread([this](auto) { guarded([this] { CommThread(); }); });
    }

    // It waits, out of sight, for the connection, and then has the main window set up.
    void CreateStartupWindow() {
        ui::createObjectWindow("TN5250STARTUP", std::bind_front(&Emulator::StartUpWndProc, this))
            .startTimer(STARTUP_TIMER, STARTUP_TICK);
    }

    // The threads may still be waiting on the network, so they are not joined.
    [[noreturn]] static void ExitProgram(int code) { kernel::exitProcess(code); }

    void guarded(const std::function<void()>& work) {
        try {
            work();
        } catch (const FatalError& error) {
            ReportFatalError(error.what());
        } catch (const ExitRequested&) {
            EndCommThread();
        }
    }

    [[noreturn]] void ReportFatalError(std::string_view text) {
        state_ = StartupState::Failed;
        (void)kernel::appendFile("tn5250.err",
                                 kernel::format("%s %s\n\r", programPath_, text.substr(0, LOGGED_TEXT_LENGTH)));
        connection_.CloseSocket();
        ShowMessageBox(text);
        ExitProgram(FAILED);
    }

    // A fatal error closes the socket too, and its box must stay up.
    void EndCommThread() {
        if (state_ != StartupState::Failed) window_.frame().post(ui::WM_QUIT);
    }

    // The host's first record arrives with the end of the negotiation; the trace shows it as a record, hidden places
    // masked, and only once.
    void StartSession() {
        connection_.TelnetConnect(options_.host, options_.port);
        try {
            telnet_.NegotiateTerminal(options_.wide ? ALTERNATE_SIZE : STANDARD_SIZE);
        } catch (const FatalError&) {
            trace_.recordsBegin(telnet_.unreadBytes());
            throw;
        }
        session_ = CreateScreenModel(options_.tables, window_.device(), telnet_, textAssist());
        if (trace_.isOpen()) session_->lock()->traceReceived = std::bind_front(&Trace::receivedRecord, &trace_);
        trace_.recordsBegin(telnet_.unreadBytes());
    }

    void CommThread() {
        StartSession();
        state_ = StartupState::Connected;
        while (state_ != StartupState::Running) kernel::sleep(SETUP_POLL);
        const RecordHandler handler{[this](kernel::ByteSpan piece) { ProcessGdsRecord(*session_->lock(), piece); },
                                    [this] { EndOfRecord(*session_->lock()); }};
        for (Received pass; (pass = telnet_.TelnetReceiveLoop(handler)) != Received::Closed;) {
            if (pass == Received::Data) RefreshDisplay(*session_->lock());
            connection_.AwaitData(RECEIVE_INTERVAL);
        }
        EndCommThread();
    }

    // The transmission-error box, which can come while the connection is being made, is the one to answer: the wait
    // box neither comes over it nor stays up under it, and the patient ticks count again once it has been answered.
    ui::Reply StartUpWndProc(ui::Window window, ui::Message& message) {
        if (message.id != ui::WM_TIMER) return ui::defaultProc(window, message);
        const auto waitOver = [this] { return state_ != StartupState::Connecting || transmissionErrorAsked(); };
        if (state_ != StartupState::Connecting) {
            window.stopTimer(STARTUP_TIMER);
            if (state_ != StartupState::Connected) return 0;
            window_.SetupMainWindow(*session_);
            state_ = StartupState::Running;
        } else if (transmissionErrorAsked()) {
            waitedTicks_ = 0;
        } else if (++waitedTicks_ == PATIENT_TICKS && !askToKeepConnecting(window_.frame(), waitOver)) {
            ExitProgram(CANCELLED);
        }
        return 0;
    }

    void ErrorDialogThread() {
        errorWindow_ = ui::createObjectWindow("SENDRECEIVE", [this](ui::Window window, ui::Message& message) {
            if (message.id != TRANSMISSION_ERROR) return ui::defaultProc(window, message);
            const Direction direction = message.get(TRANSMISSION_ERROR);
            if (!askToKeepTrying(mainFrame_, direction)) exitRequested_ = true;
            errorShown(direction) = false;
            return ui::Reply{0};
        });
        errorWindowMade_.post();
        ui::runMessageLoop();
    }

    std::atomic<bool>& errorShown(Direction direction) {
        return direction == Direction::Sending ? sendErrorShown_ : receiveErrorShown_;
    }

    bool transmissionErrorAsked() const { return sendErrorShown_ || receiveErrorShown_; }

    void RequestErrorDialog(Direction direction) override {
        if (!errorShown(direction).exchange(true)) errorWindow_.post(TRANSMISSION_ERROR, direction);
    }

    // Nothing is dispatched: a key's send holds the session's lock, and the next key must not run inside it.
    bool PumpThreadMessages() override {
        kernel::sleep(RETRY_PAUSE);
        return exitRequested_;
    }

    const std::string programPath_;
    const Options options_;
    MainWindow window_;
    const ui::Frame mainFrame_ = window_.frame();
    Trace trace_;
    Connection connection_{*this, trace_};
    Telnet telnet_{connection_};
    std::unique_ptr<SharedSession> session_;

    std::atomic<StartupState> state_ = StartupState::Connecting;
    uint8_t waitedTicks_ = 0;  // wraps, so that the question comes back after a long while
    ui::Window errorWindow_;
    kernel::Event errorWindowMade_;
    std::atomic<bool> sendErrorShown_ = false;
    std::atomic<bool> receiveErrorShown_ = false;
    std::atomic<bool> exitRequested_ = false;
    kernel::Thread errorThread_;
    kernel::Thread commThread_;
};

}  // namespace
}  // namespace tn5250

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    using namespace tn5250;
    if (argc > MOST_ARGUMENTS) return FAILED;
    ui::initialize("tn5250");
    InitHelp();
    StartupDialogs dialogs;
    auto options = ParseCommandLine(kernel::argumentsOf(argc, argv), dialogs);
    if (!options) kernel::exitProcess(FAILED);
    Emulator(argv[0], *std::move(options)).run();
}
