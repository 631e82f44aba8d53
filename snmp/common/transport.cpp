#include "snmp/common/transport.h"

#include <chrono>

#include "platform/kernel/system.h"
#include "platform/net/resolver.h"
#include "snmp/lib/print.h"

namespace snmp {
namespace {

constexpr std::uint16_t ANY_PORT = 0;
constexpr std::uint16_t TRAP_PORT = 162;

// The debug levels from which packets are announced and dumped.
constexpr int DEBUG_PACKETS = 2;
constexpr int DEBUG_DUMPS = 3;

template <typename T>
bool succeeded(const net::Result<T>& result, const char* call, bool showError = true) {
    if (!result && showError) kernel::print("%s %s\n", call, net::describe(result.error()));
    return static_cast<bool>(result);
}

}  // namespace

std::optional<IpAddress> findHost(std::string_view host) {
    const net::Lookup entry = net::lookUpHost(host);
    if (!entry || entry->addresses.front() == net::ANY_ADDRESS) return std::nullopt;
    return entry->addresses.front().octets();
}

bool Transport::openRequestSocket(SocketErrors errors) {
    return open(requestSocket_, ANY_PORT, errors);
}

bool Transport::openTrapSocket(SocketErrors errors) {
    return open(trapSocket_, TRAP_PORT, errors);
}

bool Transport::open(net::Socket& socket, std::uint16_t port, SocketErrors errors) const {
    const bool show = errors == SocketErrors::Shown || options_.debug;
    auto fresh = net::Socket::udp();
    const bool opened = succeeded(fresh, "fd = socket():", show) &&
                        succeeded(fresh->bind({net::ANY_ADDRESS, port}), "bind(fd):", show) &&
                        succeeded(fresh->localEndpoint(), "getsockname(fd):", show);
    if (opened) socket = std::move(*fresh);
    return opened;
}

bool Transport::send(const snmp_address& target, kernel::ByteSpan message) {
    net::Socket& socket = requestSocket_ ? requestSocket_ : trapSocket_;
    const net::Endpoint peer{net::Address::fromOctets(target.host), target.port};
    if (!succeeded(socket.sendTo(message, peer), "sendto():")) return false;
    if (options_.debug >= DEBUG_PACKETS) {
        kernel::print("Sent SNMP packet on fd %d to %s port %u\n", socket.handle().get(), peer.address.text(),
                      peer.port);
    }
    if (options_.debug >= DEBUG_DUMPS) dump_bfr(message, "outgoing SNMP packet");
    return true;
}

WaitResult Transport::wait_for_message(std::optional<IpAddress> agent) {
    kernel::flushOutput();  // Whoever reads a pipe must not wait along with us.
    std::vector<net::Socket*> watched;
    for (net::Socket* socket : {&requestSocket_, &trapSocket_}) {
        if (*socket) watched.push_back(socket);
    }
    const auto timeout = agent ? std::chrono::seconds(options_.timeout) : kernel::FOREVER;
    const auto ready = net::select({watched.data(), watched.size()}, net::Readiness::Readable, timeout);
    if (!succeeded(ready, "select():")) return WaitResult::SocketError;
    if (ready->empty()) {
        kernel::print("No response within %d seconds\n", options_.timeout);
        return WaitResult::TimedOut;
    }
    if (!receive(*watched[ready->front()])) return WaitResult::SocketError;
    return agent && source().host != *agent ? WaitResult::OtherHost : WaitResult::Datagram;
}

bool Transport::receive(net::Socket& socket) {
    auto datagram = socket.receiveFrom(MAX_MESSAGE_SIZE);
    if (!succeeded(datagram, "receive():")) return false;
    latest_ = std::move(*datagram);
    if (options_.debug >= DEBUG_PACKETS) {
        kernel::print("Received a (%s) packet on fd=%d from %s port %u\n",
                      &socket == &requestSocket_ ? "response" : "trap", socket.handle().get(),
                      latest_.sender.address.text(), latest_.sender.port);
    }
    if (options_.debug >= DEBUG_DUMPS) dump_bfr(latest_.data, "incoming SNMP packet");
    return true;
}

snmp_address Transport::source() const {
    return {.host = latest_.sender.address.octets(), .port = latest_.sender.port};
}

}  // namespace snmp
