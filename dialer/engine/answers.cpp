#include "dialer/engine/answers.h"

#include <algorithm>
#include <initializer_list>

#include "platform/kernel/text.h"

namespace dialer {
namespace {

constexpr size_t NUMERIC_WINDOW = 3;
constexpr size_t GATEWAY_ERROR_LENGTH = 452;
constexpr size_t REPLY_ERROR_LENGTH = 462;
constexpr size_t REPLY_LENGTH = 512;
constexpr size_t SHORTEST_ERROR_REPLY = 10;
constexpr std::string_view GATEWAY_ERROR = "!Error ";

bool hasAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return kernel::contains(text, word); });
}

// The gateway's own words: all of the error's line after "!Error ", wherever the error stands in the text.
std::string errorWords(std::string_view text, size_t length) {
    std::string_view words = text.substr(text.find(GATEWAY_ERROR) + GATEWAY_ERROR.size());
    words = words.substr(0, words.find_first_of("\r\n"));
    return std::string(words.substr(0, length));
}

}  // namespace

ModemAnswer scanModemAnswer(std::string_view unread, std::string_view pattern) {
    if (kernel::contains(unread, pattern)) return ModemAnswer::Found;
    if (kernel::equalsIgnoreCase(pattern, OK) && kernel::contains(unread.substr(0, NUMERIC_WINDOW), '0'))
        return ModemAnswer::Found;
    if (kernel::contains(unread, RING)) return ModemAnswer::Ring;
    if (hasAny(unread, {"BUSY", "ERROR", "NO CAR", "NO DIAL"})) return ModemAnswer::Failed;
    return ModemAnswer::Waiting;
}

ModemResult failureOf(std::string_view unread) {
    if (kernel::contains(unread, "BUSY")) return LINE_BUSY;
    if (hasAny(unread, {"NO DIAL", "NO CAR"})) return NO_DIAL_TONE;
    return NO_ANSWER;
}

std::string connectTextOf(std::string_view received) {
    const size_t connect = received.find(CONNECT);
    if (connect == std::string_view::npos) return {};
    std::string_view rest = received.substr(connect + CONNECT.size());
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    return std::string(rest.substr(0, SHORT_TEXT_LENGTH));
}

std::optional<std::string> leadingAddress(std::string_view text) {
    const size_t blank = text.find(' ');
    if (text.empty() || blank == std::string_view::npos || blank > ADDRESS_LENGTH) return std::nullopt;
    return std::string(text.substr(0, blank));
}

std::string gatewayErrorText(std::string_view unread) {
    const size_t error = unread.find(GATEWAY_ERROR);
    if (error == std::string_view::npos)
        return "The proper response was not received from the gateway. Check that the correct phone number was "
               "dialed and try again in a moment.";
    return "The following error was received from the Gateway:\n\n" + errorWords(unread, GATEWAY_ERROR_LENGTH);
}

std::string replyErrorText(std::string_view reply) {
    if (reply.size() >= SHORTEST_ERROR_REPLY && kernel::contains(reply, GATEWAY_ERROR))
        return "The following error was received:\n\n" + errorWords(reply, REPLY_ERROR_LENGTH);
    return std::string(reply.substr(0, REPLY_LENGTH));
}

}  // namespace dialer
