// What the modem and the gateway send, read as the dialogues need it. Pure functions of the received text, so that they
// can be tried with any bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialer {

enum class ModemAnswer { Waiting, Found, Ring, Failed };

// The state of a command's answer in the unread text. With the pattern "OK" a '0' among the first three characters
// answers too, as a modem with numeric result codes gives it.
ModemAnswer scanModemAnswer(std::string_view unread, std::string_view pattern);
// The result of a command that got no answer: -3 busy, -4 no dial tone or carrier, -5 anything else.
int failureOf(std::string_view unread);
// The rest of the line after "CONNECT", at most 40 characters.
std::string connectTextOf(std::string_view received);
// The text before the first blank, when there is one within 15 characters.
std::optional<std::string> leadingAddress(std::string_view text);
// The box for an unanswered gateway exchange.
std::string gatewayErrorText(std::string_view unread);
// The box for a login reply that holds an error, or the reply itself.
std::string replyErrorText(std::string_view reply);

}  // namespace dialer
