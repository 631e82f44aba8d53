// The UDP sockets of an SNMP tool. They stay unconnected, so a closed port shows as a timeout.
#pragma once

#include <optional>
#include <string_view>

#include "platform/net/socket.h"
#include "snmp/common/options.h"
#include "snmp/lib/authorization.h"

namespace snmp {

// A dotted address or a name of the host database. No host has the address 0.0.0.0.
std::optional<IpAddress> findHost(std::string_view host);

enum class SocketErrors { Shown, DebugOnly };

// The tools print these numbers.
enum class WaitResult { Datagram = 0, SocketError = -1, OtherHost = -17, TimedOut = -20 };

class Transport {
public:
    explicit Transport(const Options& options) : options_(options) {}

    bool openRequestSocket(SocketErrors errors);
    bool openTrapSocket(SocketErrors errors);

    // On the request socket, or on the trap socket of a tool that only listens.
    bool send(const snmp_address& target, kernel::ByteSpan message);

    // Watches the open sockets: for an agent until the timeout, without one for any host and for ever.
    WaitResult wait_for_message(std::optional<IpAddress> agent);

    // Of the latest datagram. Its size is more than the octets it holds when it did not fit into MAX_MESSAGE_SIZE.
    kernel::ByteSpan datagram() const { return latest_.data; }
    std::size_t datagramSize() const { return latest_.size; }
    snmp_address source() const;

private:
    bool open(net::Socket& socket, std::uint16_t port, SocketErrors errors) const;
    bool receive(net::Socket& socket);

    const Options& options_;
    net::Socket requestSocket_;
    net::Socket trapSocket_;
    net::Datagram latest_;
};

}  // namespace snmp
