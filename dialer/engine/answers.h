// What the modem and the gateway send, read as the dialogues need it. Pure functions of the received text, so that they
// can be tried with any bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dialer {

// Lengths of the texts kept of a call: addresses, and the dialled number, the connect text and the gateway's name.
inline constexpr size_t ADDRESS_LENGTH = 15;
inline constexpr size_t SHORT_TEXT_LENGTH = 40;

// The modem and gateway dialogues look at the received text in rounds of this length.
inline constexpr int ROUND_MS = 100;
inline constexpr std::chrono::milliseconds ROUND{ROUND_MS};

// Results of ModemCommand.
enum ModemResult : int {
    ANSWERED = 0,
    WRITE_FAILED = -2,
    LINE_BUSY = -3,
    NO_DIAL_TONE = -4,
    NO_ANSWER = -5,
};

// The modem's answers that the dialogue looks for.
inline constexpr std::string_view OK = "OK";
inline constexpr std::string_view CONNECT = "CONNECT";
inline constexpr std::string_view RING = "RING";

enum class ModemAnswer { Waiting, Found, Ring, Failed };

// The state of a command's answer in the unread text. With the pattern "OK" a '0' among the first three characters
// answers too, as a modem with numeric result codes gives it.
ModemAnswer scanModemAnswer(std::string_view unread, std::string_view pattern);
// The result of a command that got no answer: busy, no dial tone or carrier, or no answer at all.
ModemResult failureOf(std::string_view unread);
// The rest of the line after "CONNECT", at most 40 characters.
std::string connectTextOf(std::string_view received);
// The text before the first blank, when there is one within 15 characters.
std::optional<std::string> leadingAddress(std::string_view text);
// The box for an unanswered gateway exchange.
std::string gatewayErrorText(std::string_view unread);
// The box for a login reply that holds an error, or the reply itself.
std::string replyErrorText(std::string_view reply);

}  // namespace dialer
