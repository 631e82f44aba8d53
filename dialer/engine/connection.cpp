// The state machine of one connection: the dial thread, the hang-up, the status and the trace.
#include <chrono>
#include <utility>

#include "dialer/engine/session.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;

constexpr size_t TRANSFER_LENGTH = 512;
constexpr size_t BOX_LENGTH = 512;
constexpr size_t AUTO_START_LENGTH = 200;
constexpr int ATTEMPTS = 2;
constexpr int BACKUP_ATTEMPT = 2;
// Line ends that a trace line loses at either side.
constexpr int LINE_END_CHARACTERS = 2;
constexpr auto READER_START = 10ms;
constexpr auto INFO_SERVER_DELAY = 1500ms;
constexpr auto READY_DELAY = 4s;
constexpr auto WATCH_PERIOD = 2s;
constexpr auto AUTO_START_GAP = 1s;
constexpr auto SLIP_END_WAIT = 10ms;
constexpr auto SLIP_COLLECT_WAIT = 5s;
constexpr size_t LOG_SEPARATOR_LENGTH = 63;
constexpr std::string_view DISCONNECTED = "Disconnected.";
// Code page 850's horizontal line.
constexpr char HORIZONTAL_LINE = '\xC4';
// What the account library is told the resolver file is rewritten for.
constexpr int RESOLVER_FOR_DIAL = 1;
constexpr std::string_view MASK = "<password>";
constexpr std::string_view NO_PHONE_NUMBER = "Please enter a phone number to dial.";
constexpr std::string_view NO_MODEM_COMMAND = "Please enter a modem command string.";
constexpr std::string_view LOST_CARRIER =
    "The phone connection to the Internet has been broken. This causes the modem to lose its carrier signal and "
    "hang-up the phone.";
constexpr std::string_view LOST_CARRIER_QUESTION =
    "The phone connection to the Internet has been broken. This causes the modem to lose its carrier signal and "
    "hang-up the phone.  Would you like to re-connect to the Internet?";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isFailure(StatusCode code) {
    return code >= StatusCode::LoginFailed && code <= StatusCode::AddressFailed;
}

}  // namespace

thread_local std::stop_token Session::threadStop;

std::string SystemVersion::text() const {
    return kernel::format("Pelorin %d.%d.%d", major / VERSION_TENS, minor / VERSION_TENS, revision);
}

ClockTime clockTime(int seconds) {
    return {seconds / SECONDS_PER_HOUR, seconds / SECONDS_PER_MINUTE % MINUTES_PER_HOUR, seconds % SECONDS_PER_MINUTE};
}

std::string durationText(int seconds, std::string_view underAnHour, std::string_view fromAnHour) {
    const ClockTime time = clockTime(seconds);
    if (seconds < SECONDS_PER_HOUR) return kernel::format(underAnHour, time.minutes, time.seconds);
    return kernel::format(fromAnHour, time.hours, time.minutes, time.seconds);
}

Session::Session(FrontEnd& front) : front_(front) {
    readInterface_ = readHostInterface;
    startProgram_ = [](std::string_view program, const std::vector<std::string>& arguments) {
        return kernel::Process::start(program, arguments);
    };
}

Session::~Session() {
    dialThread_.requestStop();
    dialThread_.join();
    Helpers ended;
    {
        auto helpers = helpers_.lock();
        helpers->ending = true;
        ended = std::move(*helpers);
    }
    for (kernel::Thread* thread : {&ended.info, &ended.registration, &ended.read}) {
        thread->requestStop();
        thread->join();
    }
    if (ended.slip) ended.slip->terminate();
    if (ended.download) ended.download->terminate();
}

void Session::setRegistrationMode(std::string_view number) {
    registrationMode_ = true;
    registrationNumber_ = std::string(number.substr(0, SHORT_TEXT_LENGTH));
}

void Session::setCommandLineCredentials(Credentials given, bool withPassword) {
    commandLine_ = CommandLineLogin{std::move(given), withPassword};
}

bool Session::takeCommandLineCredentials(Credentials& given, bool& withPassword) {
    if (!commandLine_) return false;
    given = commandLine_->credentials;
    withPassword = commandLine_->withPassword;
    commandLine_.reset();
    return true;
}

void Session::setInterfaceReader(std::function<InterfaceReading(std::string_view)> reader) {
    readInterface_ = std::move(reader);
}

void Session::setProgramStarter(ProgramStarter starter) {
    startProgram_ = std::move(starter);
}

// --- Trace

std::string trimLineEnd(std::string text) {
    for (int i = 0; i < LINE_END_CHARACTERS && !text.empty() && isLineEnd(text.back()); ++i) text.pop_back();
    return text;
}

std::string Session::maskSecrets(std::string text) {
    const Credentials given = credentials();
    for (const std::string* secret : {&given.password, &given.newPassword})
        if (!secret->empty()) text = kernel::replaceAll(text, *secret, MASK);
    return text;
}

void Session::TraceLine(std::string_view text) {
    std::string line(text);
    for (int i = 0; i < LINE_END_CHARACTERS && !line.empty() && isLineEnd(line.front()); ++i) line.erase(0, 1);
    line = maskSecrets(trimLineEnd(std::move(line)));
    for (size_t at = 0; at < line.size() || at == 0; at += TRANSFER_LENGTH) {
        front_.traceLine(line.substr(at, TRANSFER_LENGTH));
        if (line.empty()) break;
    }
}

void Session::showError(std::string text) {
    text = maskSecrets(text.substr(0, BOX_LENGTH));
    TraceDetail("%s", text);
    front_.showBox(text, PROGRAM_TITLE, threadStop);
}

void Session::TraceDialHeader() {
    if (!detailedTrace()) return;
    front_.enableTraceUpdates(false);
    TraceDetail("%s version %s", PROGRAM_TITLE, account::GetVersion());
    TraceDetail("%s  %s  %dM  CP %s", SYSTEM_VERSION.text(), account::GetProcessorType(), account::GetMemoryMegabytes(),
                account::GetCodePage());
    TraceDetail("%s", kernel::formatTime("%a %b %d %H:%M:%S %Y"));
    if (registrationMode_) TraceDetail("Registering, phone number: '%s'", registrationNumber_);
    front_.enableTraceUpdates(true);
}

// --- Status

void Session::SetStatus(StatusCode code, std::optional<std::string_view> text) {
    if (text) TraceDetail("%s", std::string(*text));
    if (text && isFailure(code)) *failure_.lock() = *text;
    if (code != StatusCode::Idle && code != status_ && front_.hasLoginDialog()) {
        status_ = code;
        statusStored_ = true;
        front_.notifyLoginDialog();
    }
    if (text) front_.showStatusText(*text);
}

// --- Dial

bool Session::startDial() {
    if (!idle_) return false;
    idle_ = false;
    hangUpEnabled_ = false;
    status_ = StatusCode::Idle;
    {
        auto meter = meter_.lock();
        meter->startTime = std::time(nullptr);
        meter->connectedSeconds = 0;
    }
    helpers_.lock()->ending = false;
    failure_.lock()->clear();
    std::erase_if(retired_, [](const kernel::Thread& thread) { return !thread.isRunning(); });
    retire(dialThread_);
    dialRunning_ = true;
    dialThread_ = engineThread(&Session::DialThread);
    return true;
}

void Session::retire(kernel::Thread& thread) {
    if (thread.isRunning()) retired_.push_back(std::move(thread));
    thread = kernel::Thread();
}

void Session::resetForDial(std::time_t now) {
    carrierSeen_ = false;
    resolverUpdated_ = false;
    {
        auto meter = meter_.lock();
        meter->startTime = now;
        for (Meter::Shown* shown : {&meter->sent, &meter->received, &meter->throughput}) *shown = Meter::Shown{};
        for (Meter::Sample& sample : meter->samples) sample = Meter::Sample{};
        meter->nextSample = 0;
        meter->allowance = 0;
        meter->noMoreWarning[LIMIT_DURATION] = meter->noMoreWarning[LIMIT_INACTIVITY] = false;
        meter->lastTraffic = now;
        meter->lastTotal = 0;
    }
    showNoTraffic();
    readSettings();
    if (registrationMode_) modem_.speed = REGISTRATION_SPEED;
    if (account::InitLogging() != 0) TraceLine("<error initializing log file>");
}

void Session::readSettings() {
    phone_ = account::RestorePhoneData();
    modem_ = account::RestoreModemData();
    meter_.lock()->timeouts = account::RestoreTimeoutData();
    detailedTrace_ = phone_.detailedTrace;
}

int Session::dialAttempts(std::stop_token stop) {
    int result = -1;
    int first = 0;
    bool otherNumber = false;
    for (int attempt = 1; attempt <= ATTEMPTS && !stop.stop_requested(); ++attempt) {
        SetStatus(StatusCode::OpeningPort, "Opening the Comm port...");
        if (!OpenCommPort(kernel::format("COM%d", modem_.port), stop)) {
            SetStatus(StatusCode::PortFailed, "Comm port could not be opened.");
            return -1;
        }
        SetStatus(StatusCode::OpeningPort, "Initializing the Comm port...");
        if (!ConfigureCommPort(stop)) {
            SetStatus(StatusCode::PortFailed, "Comm port could not be initialized.");
            result = -1;
            (void)CloseCommPort();
            continue;
        }
        startReadThread();
        kernel::sleep(READER_START, stop);
        buffer_.setCursor(0);
        SetStatus(StatusCode::InitializingModem, "Initializing the modem...");
        if (InitializeModem(stop) != ANSWERED) {
            result = -1;
            (void)CloseCommPort();
            continue;
        }
        std::string number = phone_.primary;
        std::string_view text = "Dialing...";
        const std::string backup = account::RemoveTrailingBlanks(phone_.backup);
        if (registrationMode_) {
            number = registrationNumber_;
            text = "Dialing registration phone number...";
        } else if (attempt == BACKUP_ATTEMPT && !backup.empty()) {
            number = backup;
            text = "Dialing backup phone number...";
            otherNumber = true;
        }
        SetStatus(StatusCode::Dialing, text);
        result = DialNumber(number, stop);
        if (result == ANSWERED) return ANSWERED;
        if (result == LINE_BUSY)
            SetStatus(StatusCode::DialFailed, "Number is busy.");
        else if (result == NO_DIAL_TONE)
            SetStatus(StatusCode::DialFailed, "No dial tone or phone not connected.");
        else
            SetStatus(StatusCode::DialFailed, "Number could not be dialed.");
        if (attempt == 1) {
            first = result;
            (void)CloseCommPort();
        } else {
            showDialFailure(first, result, otherNumber);
        }
    }
    return result;
}

void Session::showDialFailure(int first, int second, bool otherNumber) {
    const std::string primary = dialString(phone_.primary);
    const std::string backup = dialString(account::RemoveTrailingBlanks(phone_.backup));
    if (second == NO_DIAL_TONE) {
        ShowDialerError(
            "The modem could not get a dial tone from the phone line.  Check that the phone line is "
            "properly attached to the modem and wall plug.");
    } else if (registrationMode_) {
        const std::string number = dialString(registrationNumber_);
        if (second == LINE_BUSY)
            ShowDialerError("The registration phone number %s is busy.  Verify the number and try again in a moment.",
                            number);
        else
            ShowDialerError(
                "The registration gateway is not responding or the phone was not dialed correctly. Verify "
                "that %s is a valid registration phone number and try again in a moment.",
                number);
    } else if (otherNumber) {
        if (first == LINE_BUSY && second == LINE_BUSY)
            ShowDialerError(
                "Both network gateway phone numbers %s and %s are busy.  Verify the numbers and try again "
                "in a moment.",
                primary, backup);
        else if (first == LINE_BUSY)
            ShowDialerError(
                "The first network gateway phone number, %s, is busy.  The second gateway phone number "
                "dialed, %s, is not responding or was not dialed correctly. Verify the numbers and try "
                "again in a moment.",
                primary, backup);
        else if (second == LINE_BUSY)
            ShowDialerError(
                "The first network gateway phone number %s is not responding or was not dialed correctly. "
                "The second gateway phone number dialed, %s, is busy. Verify the numbers and try again in "
                "a moment.",
                primary, backup);
        else
            ShowDialerError(
                "The network gateways are not responding, the phone numbers were not dialed correctly, or "
                "the modem was not configured properly. Verify that %s and %s are correct phone numbers "
                "and try again in a moment.",
                primary, backup);
    } else if (second == LINE_BUSY) {
        ShowDialerError("The network gateway phone number %s is busy.  Verify the number and try again in a moment.",
                        primary);
    } else {
        ShowDialerError(
            "The network gateway is not responding, the phone was not dialed correctly, or the modem was "
            "not configured properly. Verify that %s is the correct phone number and try again in a "
            "moment. ",
            primary);
    }
}

bool Session::startSlip() {
    const std::string line =
        kernel::format("SLIP.EXE -com%d -speed %d -nocfg -p3 -rtscts -ifconfig %s %s +defaultroute", modem_.port,
                       modem_.speed, localAddress(), destinationAddress());
    TraceDetail("%s", line);
    auto words = kernel::splitWords(line);
    const std::string program = words.front();
    words.erase(words.begin());
    auto started = startProgram_(program, words);
    if (!started) return false;
    helpers_.lock()->slip.emplace(std::move(*started));
    return true;
}

void Session::DialThread(std::stop_token stop) {
    resetForDial(std::time(nullptr));
    TraceDialHeader();
    TraceDetail("'%s' used", account::GetIniFileName());
    TraceDetail("'%s' used", account::GetTcpIpIniFileName());
    if (const auto missing = missingSetting()) return refuseDial(*missing);

    bool ok = dialAttempts(stop) == ANSWERED;
    if (ok) {
        noteCarrierAtLogin();
        if (!registrationMode_) ok = runLoginScript(stop) == 0;
    }
    stopReadThread();
    if (ok) storeStackPassword();
    if (ok && !registrationMode_) ok = startSlipLink();
    if (ok && registrationMode_)
        startHelper(&Helpers::registration, registrationRunning_, &Session::RegistrationThread);
    WatchEnd end = WatchEnd::Stopped;
    if (ok && !stop.stop_requested()) {
        announceConnection(stop);
        logConnection();
        StartAutoStartPrograms(credentials().userId, stop);
        end = connectedWatch(stop);
    }
    endDialThread(stop, end);
}

// The modem strings are asked for first when both are missing.
std::optional<std::string_view> Session::missingSetting() const {
    if (modem_.init1.empty() && modem_.init2.empty()) return NO_MODEM_COMMAND;
    if (registrationMode_ ? registrationNumber_.empty() : phone_.primary.empty()) return NO_PHONE_NUMBER;
    return std::nullopt;
}

void Session::refuseDial(std::string_view missing) {
    ShowDialerError("%s", missing);
    dialRunning_ = false;
    threadStop = {};
    front_.stopClock();
    hangUpEnabled_ = true;
    front_.sendCommand(IDM_HANGUP);
    front_.sendCommand(IDM_SETTINGS);
}

void Session::noteCarrierAtLogin() {
    SetStatus(StatusCode::LoggingIn, "Logging in...");
    carrierSeen_ = queryCarrier().value_or(false);
    TraceLine(carrierSeen_ ? "Carrier detect on" : "Carrier detect off");
}

void Session::storeStackPassword() {
    const Credentials given = credentials();
    if (given.newPassword.empty()) {
        account::UpdateTcpIpIniFileForCurrentUser(given.userId, given.password);
        return;
    }
    account::UpdateTcpIpIniFileForCurrentUser(given.userId, given.newPassword);
    auto login = login_.lock();
    login->credentials.password = login->credentials.newPassword;
    login->credentials.newPassword.clear();
}

bool Session::startSlipLink() {
    if (account::UpdateResolvFileForUser(credentials().userId, RESOLVER_FOR_DIAL) != 0) {
        resolverUpdated_ = true;
        TraceDetail("resolv files updated");
    }
    SetStatus(StatusCode::Connected, "Starting SLIP...");
    if (startSlip()) return true;
    SetStatus(StatusCode::PortFailed, "Login failed, SLIP could not be started.");
    return false;
}

kernel::Thread Session::engineThread(Procedure procedure) {
    return kernel::Thread([this, procedure](std::stop_token stop) {
        threadStop = stop;
        (this->*procedure)(stop);
    });
}

void Session::startHelper(kernel::Thread Helpers::*thread, std::atomic<bool>& running, Procedure procedure) {
    auto helpers = helpers_.lock();
    if (helpers->ending) return;
    running = true;
    (*helpers).*thread = engineThread(procedure);
}

void Session::announceConnection(std::stop_token stop) {
    account::LogConnect("%s", std::string(LOG_SEPARATOR_LENGTH, HORIZONTAL_LINE));
    if (registrationMode_) return;
    // The connection starts counting from here, and so does the inactivity limit.
    const std::time_t start = std::time(nullptr);
    const InterfaceReading now = QueryInterfaceBytes(SLIP_INTERFACE);
    {
        auto meter = meter_.lock();
        meter->lastTraffic = start;
        meter->lastTotal = now.result == 0 ? now.received + now.sent : 0;
    }
    SetStatus(StatusCode::Connected, "Connected.");
    kernel::sleep(INFO_SERVER_DELAY, stop);
    if (!stop.stop_requested()) startHelper(&Helpers::info, infoRunning_, &Session::InfoServerThread);
    kernel::sleep(READY_DELAY, stop);
    if (readyEvent_ && !stop.stop_requested()) readyEvent_->post();
}

void Session::logConnection() {
    if (registrationMode_) {
        account::LogConnect("Registering, dialed %s", dialled_);
    } else {
        const Credentials given = credentials();
        account::LogConnect("%s %s  dialed %s %s", given.account, given.userId, dialled_, connectText_);
        account::LogConnect("%s %s  assigned %s", gatewayId(), destinationAddress(), localAddress());
    }
    if (account::IsLoggingEnabled()) TraceDetail("connect log updated");
}

Session::WatchEnd Session::connectedWatch(std::stop_token stop) {
    while (kernel::sleep(WATCH_PERIOD, stop)) {
        if (carrierSeen_) {
            const auto carrier = queryCarrier();
            if (!carrier || !*carrier) {
                TraceLine("<lost carrier>");
                return WatchEnd::CarrierLost;
            }
        }
        if (registrationMode_) {
            if (!registrationRunning_) {
                TraceLine("<Register thread ended>");
                return registrationDone_ ? WatchEnd::Stopped : WatchEnd::RegistrationEnded;
            }
        } else if (slipEnded()) {
            TraceLine("<SLIP ended>");
            return WatchEnd::SlipEnded;
        }
    }
    return WatchEnd::Stopped;
}

void Session::endDialThread(std::stop_token stop, WatchEnd end) {
    // A hang-up that is under way has stopped the thread, and waits for it.
    if (stop.stop_requested()) {
        dialRunning_ = false;
        return;
    }
    front_.stopClock();
    TraceDetail("Dial thread ended");
    dialRunning_ = false;
    // From here on the thread is not stopped by the hang-up, and its boxes wait for the user.
    threadStop = {};
    if (end == WatchEnd::CarrierLost) {
        if (registrationMode_)
            front_.showBox(LOST_CARRIER, PROGRAM_TITLE, {});
        else if (front_.askYesNo(LOST_CARRIER_QUESTION, {}))
            reconnect_ = true;
    }
    // Every ended dial hangs up, so that the dialer becomes idle again.
    hangUpEnabled_ = true;
    front_.sendCommand(IDM_HANGUP);
    if (end == WatchEnd::SlipEnded)
        ShowDialerError("The SLIP process has ended unexpectedly.  The phone has been hung-up.");
    if (end == WatchEnd::RegistrationEnded)
        ShowDialerError("The registration thread has ended unexpectedly.  The phone has been hung-up.");
}

void Session::HangUp() {
    const bool connected = status_ == StatusCode::Connected;
    if (readyEvent_) readyEvent_->reset();
    endHelperThreads();
    const InterfaceReading errors = QueryInterfaceErrors();
    if (connected) traceConnectionSummary(errors);
    if (front_.hasLoginDialog()) SetStatus(StatusCode::HangingUp, "Hanging up");
    if (dialRunning_ && !dialThread_.isCurrent()) {
        dialThread_.requestStop();
        dialThread_.join();
        dialRunning_ = false;
        TraceDetail("Dial thread ended");
    }
    restoreStackSettings();
    endSlip();
    (void)CloseCommPort();
    TraceLine("<disconnected>");
    SetStatus(StatusCode::Idle, DISCONNECTED);
    if (const std::string failure = failure_.copy(); !failure.empty()) {
        front_.showStatusText(kernel::format("%s %s", failure, DISCONNECTED));
    }
    if (connected && account::IsLoggingEnabled()) logDisconnection(errors);
    status_ = StatusCode::Idle;
    if (registrationMode_) {
        front_.closeMainWindow();
    } else if (reconnect_.exchange(false)) {
        front_.postCommand(IDM_DIAL);
    }
}

void Session::endHelperThreads() {
    // Taken out under the lock, so that neither a helper nor a download starts behind those that end here; joined
    // outside it, since the configuration-server thread takes it to start the download.
    kernel::Thread info, registration;
    {
        auto helpers = helpers_.lock();
        helpers->ending = true;
        info = std::move(helpers->info);
        registration = std::move(helpers->registration);
    }
    info.requestStop();
    endDownload();
    if (account::KillAndCleanUpThread(info)) TraceDetail("Info Server thread ended");
    infoRunning_ = false;
    if (account::KillAndCleanUpThread(registration)) TraceDetail("Register thread ended");
    registrationRunning_ = false;
    if (readRunning_) TraceDetail("Read thread ended");
    stopReadThread();
}

void Session::traceConnectionSummary(const InterfaceReading& errors) {
    TraceLine(durationText(connectedSeconds(), "<connected %01d:%02d>", "<connected %2d:%02d:%02d>"));
    const InterfaceReading bytes = QueryInterfaceBytes(SLIP_INTERFACE);
    TraceLine(kernel::format("<%d bytes received, %d bytes sent>", bytes.received, bytes.sent));
    TraceLine(kernel::format("<%d bytes/second peak throughput>", peakThroughput()));
    if (errors.result != 0) return;
    if (errors.inboundDiscards + errors.outboundDiscards + errors.inboundErrors + errors.outboundErrors == 0) {
        TraceLine("<no transmission errors>");
        return;
    }
    TraceLine(kernel::format("<%d inbound and %d outbound packets discarded.>", errors.inboundDiscards,
                             errors.outboundDiscards));
    TraceLine(kernel::format("<%d inbound and %d outbound packets contained errors.>", errors.inboundErrors,
                             errors.outboundErrors));
}

void Session::restoreStackSettings() {
    account::UpdateTcpIpIniFileForCurrentUser(credentials().userId, "");
    TraceDetail("Password removed from TCP/IP INI file");
    account::RestoreOriginalResolvFile();
    if (resolverUpdated_) TraceDetail("resolv files restored");
    resolverUpdated_ = false;
    auto login = login_.lock();
    login->local.clear();
    login->destination.clear();
}

bool Session::slipEnded() {
    auto helpers = helpers_.lock();
    return helpers->slip && helpers->slip->wait(0ms).has_value();
}

// Taken out under the lock and awaited outside it.
void Session::endSlip() {
    std::optional<kernel::Process> slip = std::exchange(helpers_.lock()->slip, std::nullopt);
    if (!slip) return;
    TraceDetail("SLIP process ended");
    slip->terminate();
    kernel::sleep(SLIP_END_WAIT);
    (void)slip->wait(SLIP_COLLECT_WAIT);
}

void Session::logDisconnection(const InterfaceReading& errors) {
    const ClockTime duration = clockTime(connectedSeconds());
    account::LogConnect("Disconnected after %02d:%02d:%02d  %d errors  %d discards", duration.hours, duration.minutes,
                        duration.seconds, errors.inboundErrors + errors.outboundErrors,
                        errors.inboundDiscards + errors.outboundDiscards);
    TraceDetail("connect log updated");
}

void Session::StartAutoStartPrograms(std::string_view userId, std::stop_token stop) {
    const std::string list = account::RestoreAutoStartForUser(userId);
    for (std::string entry : kernel::split(list, ',')) {
        entry = std::string(kernel::trim(entry)).substr(0, AUTO_START_LENGTH);
        if (entry.empty()) continue;
        TraceDetail("%s", entry);
        const size_t blank = entry.find(' ');
        const std::string program = entry.substr(0, blank);
        const auto arguments =
            blank == std::string::npos ? std::vector<std::string>{} : kernel::splitWords(entry.substr(blank + 1));
        if (!kernel::sleep(AUTO_START_GAP, stop)) return;
        if (!startProgram_(program, arguments)) TraceLine("Auto-started program could not be started.");
    }
}

}  // namespace dialer
