// The login dialogue with the provider's dial gateway, run by the dial thread after the modem has connected.
#include <chrono>

#include "dialer/engine/answers.h"
#include "dialer/engine/session.h"
#include "platform/kernel/text.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long an answer is given to arrive whole once its end has been seen.
constexpr auto ANSWER_SETTLE = 100ms;
constexpr auto REPLY_SETTLE = 50ms;
constexpr auto LOGIN_TIME = 120s;
constexpr int LOGIN_TRIES = 3;
constexpr auto EVENT_WAIT = 10s;
constexpr std::string_view PROMPT = "==>";
constexpr std::string_view LINE_FEED = "\n";
constexpr std::string_view GATEWAY_ERROR = "!Error";
// The login script: wake the gateway, then name the version and the service, each answered by the prompt.
constexpr std::string_view WAKE_UP = "&";
constexpr int WAKE_UP_MS = 2000, WAKE_UP_SENDS = 10;
constexpr std::string_view VERSION = "1.1\r\n";
constexpr int VERSION_MS = 5000, VERSION_SENDS = 2;
constexpr std::string_view SERVICE = "INTERNET\r\n";
constexpr int SERVICE_MS = 5000;
constexpr std::string_view NEXT_LINE = "\r\n";
constexpr int ADDRESS_MS = 5000;
// A dotted address: four decimal parts of up to three digits, none above 255.
constexpr size_t ADDRESS_PARTS = 4;
constexpr size_t PART_DIGITS = 3;
constexpr int PART_MAXIMUM = 255;
constexpr std::string_view NOT_AUTHENTICATED =
    "Your account and user ID could not be authenticated at this time. Please try again in a moment.";

}  // namespace

int Session::GatewayExchange(std::string_view text, std::optional<std::string_view> pattern, int timeoutMs, bool trace,
                             int sends, std::stop_token stop) {
    bool answered = false;
    for (int sent = 0; sent < sends && !answered && !stop.stop_requested(); ++sent) {
        if (!text.empty()) {
            if (trace) TraceLine(text);
            if (kernel::SerialPort* port = line_.port(); !port || !port->write(text, stop)) {
                ShowDialerError("The string '%s' could not be written to the modem.", maskSecrets(std::string(text)));
                return -1;
            }
        }
        for (int elapsed = 0; elapsed < timeoutMs && !stop.stop_requested(); elapsed += ROUND_MS) {
            const std::string unread = buffer_.unread();
            if (kernel::contains(unread, GATEWAY_ERROR)) {
                kernel::sleep(ANSWER_SETTLE, stop);
                break;
            }
            if (pattern ? kernel::contains(unread, *pattern) : !unread.empty()) {
                kernel::sleep(ANSWER_SETTLE, stop);
                TraceLine(buffer_.consume());
                answered = true;
                break;
            }
            kernel::sleep(ROUND, stop);
        }
    }
    if (answered || !pattern) return 0;
    const std::string rest = buffer_.consume();
    TraceLine(rest);
    TraceLine("<incorrect response>");
    showError(gatewayErrorText(rest));
    return -1;
}

int Session::SendCredentials(std::stop_token stop) {
    const auto start = Clock::now();
    {
        auto login = login_.lock();
        Credentials& given = login->credentials;
        for (std::string* field : {&given.account, &given.userId, &given.password})
            *field = account::RemoveTrailingBlanks(*field);
    }
    SetStatus(StatusCode::WaitingForPassword, "Waiting for password to be entered...");
    bool loggedIn = false;
    int tries = 0;
    while (!loggedIn && Clock::now() - start < LOGIN_TIME && tries < LOGIN_TRIES && !stop.stop_requested()) {
        if (!loginEvent_.wait(EVENT_WAIT, stop)) {
            if (!stop.stop_requested() && front_.traceHasFocus()) front_.FocusFirstEmptyField();
            continue;
        }
        loginEvent_.reset();
        const Credentials given = credentials();
        std::string line;
        if (!given.newPassword.empty()) {
            TraceLine(kernel::format("%s %s <password /new password>", given.account, given.userId));
            line = kernel::format("%s %s %s /%s", given.account, given.userId, given.password, given.newPassword);
        } else {
            TraceLine(kernel::format("%s %s <password>", given.account, given.userId));
            line = kernel::format("%s %s %s", given.account, given.userId, given.password);
        }
        line += "\r\n";
        SetStatus(StatusCode::Authenticating, "Waiting for authentication...");
        const size_t replyStart = buffer_.cursor();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(LOGIN_TIME - (Clock::now() - start));
        if (GatewayExchange(line, LINE_FEED, static_cast<int>(std::max<long>(left.count(), 0)), false, 1, stop) == 0) {
            kernel::sleep(REPLY_SETTLE, stop);
            const std::string reply = buffer_.from(replyStart);
            if (kernel::contains(reply, GATEWAY_ERROR)) {
                ShowGatewayError(reply);
                buffer_.setCursor(replyStart);
                SetStatus(StatusCode::RetryingAuthentication, "Waiting to re-try authentication...");
                ++tries;
                break;
            }
            if (!kernel::trim(reply).empty())
                loggedIn = true;
            else
                ShowDialerError("%s", NOT_AUTHENTICATED);
            buffer_.setCursor(replyStart);
        }
        if (!loggedIn) {
            SetStatus(StatusCode::RetryingAuthentication, "Waiting to re-try authentication...");
            ++tries;
        }
    }
    return loggedIn ? 0 : -1;
}

void Session::ShowGatewayError(std::string_view reply) {
    const std::string masked = maskSecrets(std::string(reply));
    TraceLine(masked);
    showError(replyErrorText(masked));
}

int CheckDottedAddress(std::string_view text) {
    const auto parts = kernel::split(text, '.');
    if (parts.size() != ADDRESS_PARTS) return -1;
    for (const auto& part : parts) {
        if (part.empty() || part.size() > PART_DIGITS || !std::all_of(part.begin(), part.end(), kernel::isDigit))
            return -1;
        if (kernel::parseNumber(part).value_or(PART_MAXIMUM + 1) > PART_MAXIMUM) return -1;
    }
    return 0;
}

int Session::ReadAssignedAddresses(std::stop_token stop) {
    const std::string localText = buffer_.consume();
    const auto local = leadingAddress(localText);
    if (local) TraceDetail("%s", *local);
    if (!local || CheckDottedAddress(*local) != 0) {
        SetStatus(StatusCode::AddressFailed, "Login failed, improper local IP address.");
        return -1;
    }
    const size_t noted = buffer_.cursor();
    if (GatewayExchange(NEXT_LINE, LINE_FEED, ADDRESS_MS, false, 1, stop) != 0) {
        TraceLine(buffer_.consume());
        ShowDialerError("%s", NOT_AUTHENTICATED);
        return -1;
    }
    const auto destination = leadingAddress(buffer_.from(noted));
    buffer_.consume();
    if (destination) TraceDetail("%s", *destination);
    if (!destination || CheckDottedAddress(*destination) != 0) {
        SetStatus(StatusCode::AddressFailed, "Login failed, improper destination IP address.");
        return -1;
    }
    auto login = login_.lock();
    login->local = *local;
    login->destination = *destination;
    return 0;
}

int Session::runLoginScript(std::stop_token stop) {
    if (GatewayExchange(WAKE_UP, PROMPT, WAKE_UP_MS, true, WAKE_UP_SENDS, stop) != 0) {
        SetStatus(StatusCode::LoginFailed, "Login failed, invalid protocol.");
        return -1;
    }
    const size_t noted = buffer_.cursor();
    if (GatewayExchange(VERSION, PROMPT, VERSION_MS, true, VERSION_SENDS, stop) != 0) {
        SetStatus(StatusCode::LoginFailed, "Login failed, invalid version.");
        return -1;
    }
    const std::string id = buffer_.from(noted).substr(0, SHORT_TEXT_LENGTH);
    login_.lock()->gatewayId = id.substr(0, id.find_first_of("\r\n"));
    if (GatewayExchange(SERVICE, PROMPT, SERVICE_MS, true, 1, stop) != 0) {
        SetStatus(StatusCode::LoginFailed, "Login failed, incorrect service.");
        return -1;
    }
    if (SendCredentials(stop) != 0) {
        SetStatus(StatusCode::LoginFailed, "Login failed, incorrect ID or password.");
        return -1;
    }
    setStartTime(std::time(nullptr));
    return ReadAssignedAddresses(stop);
}

void Session::beginLogin() {
    setNewPassword("");
    loginEvent_.reset();
}

void Session::submitCredentials(const Credentials& given) {
    {
        auto login = login_.lock();
        Credentials& stored = login->credentials;
        stored.account = account::StringToLower(given.account.substr(0, account::CREDENTIAL_LENGTH));
        stored.userId = account::StringToLower(given.userId.substr(0, account::CREDENTIAL_LENGTH));
        stored.password = account::StringToLower(given.password.substr(0, account::CREDENTIAL_LENGTH));
    }
    loginEvent_.post();
}

void Session::setNewPassword(std::string_view password) {
    login_.lock()->credentials.newPassword = account::StringToLower(password.substr(0, account::CREDENTIAL_LENGTH));
}

Credentials Session::credentials() {
    return login_.lock()->credentials;
}

std::string Session::gatewayId() {
    return login_.lock()->gatewayId;
}

std::string Session::localAddress() {
    return login_.lock()->local;
}

std::string Session::destinationAddress() {
    return login_.lock()->destination;
}

}  // namespace dialer
