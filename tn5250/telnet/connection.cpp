#include "tn5250/telnet/connection.h"

#include "platform/kernel/sync.h"
#include "platform/net/resolver.h"
#include "tn5250/setup/fatal_error.h"

namespace tn5250 {
namespace {

constexpr int QUIET_ATTEMPTS = 10;

uint16_t telnetPort() {
    const auto port = net::lookUpService("telnet", "tcp");
    if (!port) throw FatalError("Telnet port is not defined in service name database");
    return *port;
}

net::Socket newSocket() {
    auto socket = net::Socket::tcp();
    if (!socket) throw FatalError("Problem creating socket");
    socket->setUrgentDataInline();
    socket->setNoDelay();
    return *std::move(socket);
}

// A socket whose connect has failed cannot be used again, so each address gets a new one.
net::Socket connectToAny(const std::vector<net::Address>& addresses, uint16_t port) {
    for (const net::Address address : addresses) {
        if (net::Socket socket = newSocket(); socket.connect({address, port})) return socket;
    }
    return {};
}

}  // namespace

bool IsStackRunning() {
    return !net::Socket::tcp().failedWith(net::Error::AddressFamilyNotSupported);
}

void Connection::TelnetConnect(std::string_view host, uint16_t port) {
    if (!IsStackRunning()) throw FatalError("INET must be running before TESSIVAR can run.");
    if (port == 0) port = telnetPort();
    const auto entry = net::lookUpHost(host);
    if (!entry) throw FatalError("Host is unknown");

    net::Socket socket = connectToAny(entry->addresses, port);
    socket.setNonBlocking();
    const auto lock = LockSocket();
    socket_ = std::move(socket);
}

void Connection::CloseSocket() {
    const auto lock = LockSocket();
    socket_.shutdown();
}

// The socket itself never blocks, so that no thread waits while it holds the lock.
template <class Call>
net::Result<size_t> Connection::callWhenReady(net::Readiness readiness, bool wait, Call call) {
    for (;;) {
        auto lock = LockSocket();
        const net::Result<size_t> result = call();
        UnlockSocket(lock);
        if (!wait || !result.failedWith(net::Error::WouldBlock)) return result;
        if (const auto ready = socket_.wait(readiness, kernel::FOREVER); !ready) return ready.error();
    }
}

void Connection::AwaitData(kernel::Milliseconds longest) {
    // A socket that cannot be waited on is left to the next receive, which reports it.
    if (!socket_.wait(net::Readiness::Readable, longest)) kernel::sleep(longest);
}

net::Result<size_t> Connection::receiveOnce(kernel::Bytes& buffer) {
    std::array<char, TELNET_BUFFER_SIZE> piece;
    const auto count = callWhenReady(net::Readiness::Readable, blocking_, [&] { return socket_.receive(piece); });
    if (count) buffer.assign(piece.begin(), piece.begin() + *count);
    return count;
}

net::Result<size_t> Connection::sendOnce(std::string_view data) {
    return callWhenReady(net::Readiness::Writable, true, [&] { return socket_.send(data); });
}

// Only a failed attempt pauses before the next one: a success goes on at once, and holds neither the communications
// thread nor the window's thread that sent a key.
void Connection::countAttempt(int& attempts, Direction direction, bool failed) {
    const bool exitRequested = failed && control_.PumpThreadMessages();
    if (++attempts > QUIET_ATTEMPTS) {
        control_.RequestErrorDialog(direction);
        attempts = 0;
    }
    if (exitRequested) throw ExitRequested{};
}

Received Connection::receive(kernel::Bytes& buffer) {
    for (int attempts = 0;;) {
        const auto count = receiveOnce(buffer);
        if (count.failedWith(net::Error::WouldBlock)) return Received::Nothing;
        if (count && *count == 0) return Received::Closed;
        countAttempt(attempts, Direction::Receiving, !count);
        if (count) break;
    }
    trace_.received(buffer);
    return Received::Data;
}

void Connection::TelnetSend(const Outbound& data) {
    trace_.sending(data);
    std::string_view unsent = kernel::asText(data.bytes);
    for (int attempts = 0; !unsent.empty();) {
        const auto count = sendOnce(unsent);
        countAttempt(attempts, Direction::Sending, !count);
        if (!count) continue;
        unsent.remove_prefix(*count);
        attempts = 0;
    }
}

}  // namespace tn5250
