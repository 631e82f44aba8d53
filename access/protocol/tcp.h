// The socket layer under the protocol clients. Its sockets do not block: every wait looks at userHalt four times a
// second, and fails when it is set. Any thread may call, each with sockets of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "access/core/messages.h"
#include "platform/net/resolver.h"
#include "platform/net/socket.h"

namespace www {

// The most that one call of the socket library moves.
inline constexpr size_t LARGEST_PIECE = 0x7FFF;

net::Result<net::Socket> HTSocket();
// Through the SOCKS relay when there is one.
net::Status HTConnect(net::Socket& socket, net::Endpoint peer);
net::Status HTConnectDirect(net::Socket& socket, net::Endpoint peer);

// One send or receive, once the socket is ready. A receive gives 0 at the end of the data.
net::Result<size_t> HTSend(net::Socket& socket, std::string_view data);
net::Result<size_t> HTRecv(net::Socket& socket, std::span<char> buffer);
net::Result<size_t> HTReadSocket(net::Socket& socket, std::span<char> buffer);
// Fills the buffer unless the data ends first.
net::Result<size_t> HTRecvAll(net::Socket& socket, std::span<char> buffer);
// Succeeds only when everything was sent.
net::Status HTWriteSocket(net::Socket& socket, std::string_view data);

// Through a cache of the last ten hosts.
net::Lookup HTGetHostByName(std::string_view name);
// Reads "host" or "host:port", where the port is a number from 1 to 65535; a failure gives the message to show.
kernel::Result<net::Endpoint, MessageId> HTParseInet(std::string_view text, uint16_t defaultPort);
// Nothing in the suite calls HTInetString, HTTCP_parseNumber, HTTCP_peerName or HTTCP_hostNameFromEnv.
std::string HTInetString(net::Endpoint endpoint);
// The full name of this machine if it can be looked up, else the short one.
const std::string& HTHostName();

// After a halt these give MSG_USER_HALT and MSG_NONE, whatever the error.
MessageId HTSocketErrorMessage(net::Error error);
MessageId HTHostErrorMessage(net::LookupError error);
// The load status for a failed call.
int HTTCP_status(net::Error error);

enum class NumberError { NoDigit = -3, TooLarge = -4 };
// Takes a decimal number off the text.
kernel::Result<unsigned, NumberError> HTTCP_parseNumber(std::string_view& text, unsigned maximum);
std::optional<std::string> HTTCP_peerName(const net::Socket& socket);
std::optional<std::string> HTTCP_hostNameFromEnv();

}  // namespace www
