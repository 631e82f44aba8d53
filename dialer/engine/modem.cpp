// The serial port, its read thread and the modem's command-and-answer dialogue.
#include <algorithm>
#include <chrono>

#include "dialer/engine/answers.h"
#include "dialer/engine/session.h"
#include "platform/kernel/text.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;

constexpr int DIAL_TIMEOUT_MS = 90'000;
constexpr int PULSE_EXTRA_MS = 30'000;
constexpr size_t DIAL_COMMAND_LIMIT = 107;
constexpr size_t READ_CHUNK = 512;
constexpr auto READ_WAIT = 100ms;

// Modem commands and answers.
constexpr std::string_view ATTENTION = "AT\r";
constexpr std::string_view RESET = "ATZ\r";
constexpr std::string_view ESCAPE = "+++";
constexpr std::string_view HANG_UP = "ATH";
constexpr std::string_view SPEAKER_OFF = "M0";
constexpr std::string_view TONE_DIAL = "DT", PULSE_DIAL = "DP";

// A modem that does not answer the first AT is escaped once, then reset and asked again, each time a little longer.
constexpr int FIRST_ATTENTION_MS = 3000;
struct Retry {
    int resetMs, attentionMs;
};
constexpr Retry RETRIES[] = {{1000, 4000}, {2000, 5000}};
constexpr int RESET_MS = 2000;
constexpr int INIT_STRING_MS = 2000;

// The modem sees no command in what follows the guard time of silence.
constexpr auto ESCAPE_GUARD = 1010ms;
constexpr auto HANG_UP_ANSWER = 200ms;
constexpr auto DTR_SETTLE = 50ms;
constexpr auto DTR_DROP = 250ms;
constexpr auto DTR_RETRY = 50ms;
constexpr auto CLOSE_WAIT = 1ms;
// A number is dialled up to its first letter.
constexpr unsigned char LAST_DIAL_CHARACTER = 0x40;

}  // namespace

// --- Receive buffer

void ReceiveBuffer::clear() {
    std::lock_guard lock(mutex_);
    text_.clear();
    cursor_ = 0;
}

bool ReceiveBuffer::append(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    for (const char c : bytes) {
        if (text_.size() >= CAPACITY) return false;
        if (c != '\0') text_ += c;
    }
    return text_.size() < CAPACITY;
}

std::string ReceiveBuffer::unread() const {
    std::lock_guard lock(mutex_);
    return text_.substr(cursor_);
}

std::string ReceiveBuffer::from(size_t position) const {
    std::lock_guard lock(mutex_);
    return position < text_.size() ? text_.substr(position) : std::string();
}

size_t ReceiveBuffer::cursor() const {
    std::lock_guard lock(mutex_);
    return cursor_;
}

void ReceiveBuffer::setCursor(size_t position) {
    std::lock_guard lock(mutex_);
    cursor_ = std::min(position, text_.size());
}

std::string ReceiveBuffer::consume() {
    std::lock_guard lock(mutex_);
    std::string passed = text_.substr(cursor_);
    cursor_ = text_.size();
    return passed;
}

// --- Port

kernel::Status Session::OpenCommPort(std::string_view name, std::stop_token stop) {
    (void)CloseCommPort();
    using Sharing = kernel::SerialPort::Sharing;
    const std::string portName(name);
    TraceDetail("open '%s'", portName);
    auto exclusive = kernel::SerialPort::open(portName, Sharing::Exclusive);
    if (!exclusive && exclusive.failedWith(kernel::Error::SharingViolation)) {
        TraceLine("<comm port in-use>");
        if (!front_.askYesNo(kernel::format("Comm port '%s' is in-use by another program. The other program must be "
                                            "ended so that the comm port can be used by this program. Would you like "
                                            "to try again now?",
                                            portName),
                             stop))
            return exclusive.error();
        TraceDetail("open '%s'", portName);
        exclusive = kernel::SerialPort::open(portName, Sharing::Exclusive);
        if (exclusive.failedWith(kernel::Error::SharingViolation)) {
            ShowDialerError(
                "The comm port '%s' is still in-use by another program. Please end the other program and "
                "try again. ",
                portName);
            return exclusive.error();
        }
    } else if (!exclusive) {
        TraceLine("<comm port not opened>");
        if (!front_.askYesNo(kernel::format("Comm port '%s' could not be opened.  It may be in-use by another program "
                                            "or your modem may be configured for fax. End the other program or reset "
                                            "your fax modem as necessary. Would you like to try again to open the comm "
                                            "port?",
                                            portName),
                             stop))
            return exclusive.error();
        exclusive = kernel::SerialPort::open(portName, Sharing::Exclusive);
        if (exclusive.failedWith(kernel::Error::SharingViolation)) {
            ShowDialerError(
                "The comm port '%s' could still not be opened. Please end the other program or reset the "
                "modem and try again. ",
                portName);
            return exclusive.error();
        }
    }
    if (exclusive) (void)exclusive->close();
    auto shared = kernel::SerialPort::open(portName, Sharing::Shared);
    if (!shared) {
        ShowDialerError("The COM port '%s' could not be opened.", portName);
        return shared.error();
    }
    line_.open(std::move(*shared));
    return {};
}

kernel::Status Session::ConfigureCommPort(std::stop_token stop) {
    kernel::SerialPort* port = line_.port();
    if (!port) return kernel::Error::InvalidHandle;
    TraceDetail("set comm port DCB settings");
    if (auto queried = port->queryControl(); !queried) {
        ShowDialerError("The COMM port DCB parameters could not be queried.");
        return queried.error();
    }
    if (auto control = port->setControl(); !control) {
        ShowDialerError("The COMM port control parameters could not be configured.");
        return control.error();
    }
    TraceDetail("set line control to 8, none, 1");
    if (auto line = port->setLineControl(); !line) {
        ShowDialerError("The COMM port parity could not be configured.");
        return line.error();
    }
    TraceDetail("set speed to %d", modem_.speed);
    if (auto rate = port->setBitRate(modem_.speed); !rate) {
        ShowDialerError("The COMM port speed could not be set to %d bps.", modem_.speed);
        return rate.error();
    }
    TraceDetail("speed set to %d", port->bitRate().valueOr(0));
    SetDTR(false, stop);
    SetDTR(true, stop);
    return {};
}

void Session::SetDTR(bool on, std::stop_token stop) {
    TraceDetail(on ? "DTR on" : "DTR off");
    if (kernel::SerialPort* port = line_.port()) (void)port->setDtr(on);
    kernel::sleep(DTR_SETTLE, stop);
}

void Session::startReadThread() {
    stopReadThread();
    buffer_.clear();
    startHelper(&Helpers::read, readRunning_, &Session::ReadThread);
}

void Session::ReadThread(std::stop_token stop) {
    char chunk[READ_CHUNK];
    kernel::SerialPort* port = line_.port();
    while (!stop.stop_requested() && port) {
        auto count = port->read(chunk, READ_WAIT, stop);
        if (!count) break;
        if (*count == 0) continue;
        if (!buffer_.append({chunk, *count})) break;
    }
    readRunning_ = false;
    // One that is stopped is traced by whoever stops it, as a hang-up does.
    if (!stop.stop_requested()) TraceDetail("Read thread ended");
}

// Joined under the lock, so that the port closes only once the thread that reads it has ended, whichever thread
// stopped it; the read thread never takes the lock.
void Session::stopReadThread() {
    auto helpers = helpers_.lock();
    helpers->read.requestStop();
    helpers->read.join();
    helpers->read = kernel::Thread();
    readRunning_ = false;
}

std::optional<bool> Session::queryCarrier() {
    return line_.carrier();
}

void Session::Line::open(kernel::SerialPort port) {
    port_.emplace(std::move(port));
    *queried_.lock() = &*port_;
}

// Closed under the lock, so that a query that comes meanwhile waits and then finds the port closed.
kernel::Status Session::Line::close() {
    auto queried = queried_.lock();
    *queried = nullptr;
    auto closed = port_->close();
    port_.reset();
    return closed;
}

std::optional<bool> Session::Line::carrier() {
    auto queried = queried_.lock();
    if (!*queried) return std::nullopt;
    auto carrier = (*queried)->carrierDetect();
    if (!carrier) return std::nullopt;
    return *carrier;
}

int Session::ModemCommand(std::string_view command, std::string_view pattern, int timeoutMs, std::stop_token stop) {
    TraceLine(command);
    std::string shown(command);
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    if (kernel::SerialPort* port = line_.port(); !port || !port->write(command, stop)) {
        ShowDialerError("The command '%s' could not be written to the COM port.", shown);
        return WRITE_FAILED;
    }
    bool answered = false;
    for (int elapsed = 0; !answered && elapsed < timeoutMs && !stop.stop_requested();) {
        const std::string text = buffer_.unread();
        const ModemAnswer state = scanModemAnswer(text, pattern);
        elapsed += ROUND_MS;
        kernel::sleep(ROUND, stop);
        if (state == ModemAnswer::Found) {
            const std::string now = buffer_.unread();
            if (const size_t echo = now.find(shown); !shown.empty() && echo != std::string::npos)
                buffer_.setCursor(buffer_.cursor() + echo + shown.size());
            TraceLine(buffer_.consume());
            answered = true;
        } else if (state == ModemAnswer::Ring) {
            const size_t ring = text.find(RING) + RING.size();
            TraceLine(text.substr(0, ring));
            buffer_.setCursor(buffer_.cursor() + ring);
        } else if (state == ModemAnswer::Failed) {
            break;
        }
    }
    if (answered) return ANSWERED;
    const std::string rest = buffer_.consume();
    TraceLine(rest);
    return failureOf(rest);
}

int Session::InitializeModem(std::stop_token stop) {
    int result = ModemCommand(ATTENTION, OK, FIRST_ATTENTION_MS, stop);
    if (result != ANSWERED) SendEscapeAndHangUp(stop);
    for (const Retry& retry : RETRIES) {
        if (result == ANSWERED) break;
        (void)ModemCommand(RESET, OK, retry.resetMs, stop);
        result = ModemCommand(ATTENTION, OK, retry.attentionMs, stop);
    }
    if (result != ANSWERED) {
        SetStatus(StatusCode::ModemFailed, "Modem could not be initialized.");
        ShowDialerError(
            "The modem is not responding. Check that the modem is powered on, properly attached to COM%d, and is "
            "capable of handling a %d baud rate. You may need to change the modem settings.",
            modem_.port, modem_.speed);
        return result;
    }
    (void)ModemCommand(RESET, OK, RESET_MS, stop);
    if (!modem_.name.empty()) TraceDetail("%s", modem_.name);
    for (const std::string* init : {&modem_.init1, &modem_.init2})
        if (!init->empty()) (void)ModemCommand(*init + "\r", OK, INIT_STRING_MS, stop);
    return ANSWERED;
}

void Session::SendEscapeAndHangUp(std::stop_token stop) {
    kernel::SerialPort* port = line_.port();
    if (!port) return;
    TraceLine(ESCAPE);
    kernel::sleep(ESCAPE_GUARD, stop);
    (void)port->write(ESCAPE, stop);
    TraceLine(HANG_UP);
    kernel::sleep(ESCAPE_GUARD, stop);
    const size_t noted = buffer_.unread().size() + buffer_.cursor();
    (void)port->write(std::string(HANG_UP) + "\r", stop);
    kernel::sleep(HANG_UP_ANSWER, stop);
    if (buffer_.from(noted).size() > 0) {
        buffer_.setCursor(noted);
        TraceLine(buffer_.consume());
    }
}

std::string FilterDialDigits(std::string_view number) {
    std::string digits;
    for (const char c : number) {
        if (c == '\0' || static_cast<unsigned char>(c) > LAST_DIAL_CHARACTER) break;
        if (kernel::isDigit(c) || c == ',') digits += c;
    }
    return digits;
}

std::string Session::dialString(std::string_view number) const {
    return phone_.prefix + FilterDialDigits(number);
}

int Session::DialNumber(std::string_view number, std::stop_token stop) {
    const size_t noted = buffer_.cursor();
    int timeout = DIAL_TIMEOUT_MS;
    TraceDetail("%s", std::string(number));
    std::string command = "AT";
    if (modem_.speakerOff) command += SPEAKER_OFF;
    if (phone_.pulse) {
        command += PULSE_DIAL;
        timeout += PULSE_EXTRA_MS;
    } else {
        command += TONE_DIAL;
    }
    command += dialString(number);
    if (command.size() > DIAL_COMMAND_LIMIT - 1) command.resize(DIAL_COMMAND_LIMIT - 1);
    command += '\r';
    const int result = ModemCommand(command, CONNECT, timeout, stop);
    command.pop_back();
    if (result == LINE_BUSY)
        TraceLine("<Busy.>");
    else if (result == NO_DIAL_TONE)
        TraceLine("<No dial tone.>");
    else if (result != ANSWERED)
        TraceLine("<Network gateway not responding.>");
    if (result != ANSWERED) return result;

    const size_t dial = command.find('D');
    dialled_ =
        dial == std::string::npos ? std::string() : command.substr(std::min(command.size(), dial + TONE_DIAL.size()));
    dialled_.resize(std::min(dialled_.size(), SHORT_TEXT_LENGTH));
    // The speed follows the word; with echo on, the command stands before it.
    connectText_ = connectTextOf(buffer_.from(noted));
    return ANSWERED;
}

kernel::Status Session::CloseCommPort() {
    if (!line_.port()) return {};
    stopReadThread();
    SetDTR(false, {});
    kernel::sleep(DTR_DROP);
    if (carrierSeen_) {
        SetDTR(true, {});
        auto carrier = queryCarrier();
        SetDTR(false, {});
        if (!carrier || *carrier) {
            kernel::sleep(DTR_RETRY);
            SetDTR(true, {});
            carrier = queryCarrier();
            if (!carrier || *carrier) SendEscapeAndHangUp({});
            SetDTR(false, {});
        }
    }
    TraceDetail("close Comm port");
    kernel::sleep(CLOSE_WAIT);
    return line_.close();
}

}  // namespace dialer
