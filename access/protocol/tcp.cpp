#include "access/protocol/tcp.h"

#include <algorithm>

#include "access/core/front_end.h"
#include "access/protocol/socks.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr kernel::Milliseconds POLL_INTERVAL{250};

net::Status waitUntilReady(const net::Socket& socket, net::Readiness readiness) {
    for (;;) {
        auto ready = socket.wait(readiness, POLL_INTERVAL);
        if (userHalt) return net::Error::Interrupted;
        if (!ready) return ready.error();
        if (*ready) return {};
    }
}

template <class Transfer>
net::Result<size_t> whenReady(const net::Socket& socket, net::Readiness readiness, Transfer transfer) {
    for (;;) {
        if (auto ready = waitUntilReady(socket, readiness); !ready) return ready.error();
        if (auto count = transfer(); !count.failedWith(net::Error::WouldBlock)) return count;
    }
}

}  // namespace

net::Result<net::Socket> HTSocket() {
    auto socket = net::Socket::tcp();
    if (socket) socket->setNonBlocking();
    return socket;
}

net::Status HTConnect(net::Socket& socket, net::Endpoint peer) {
    HTSocksConfig socks = socksConfig();
    return socks.relay ? HTSocksConnect(socket, peer, socks) : HTConnectDirect(socket, peer);
}

net::Status HTConnectDirect(net::Socket& socket, net::Endpoint peer) {
    if (auto status = socket.connect(peer); !status.failedWith(net::Error::InProgress)) return status;
    if (auto ready = waitUntilReady(socket, net::Readiness::Writable); !ready) return ready;
    return socket.connectResult();
}

net::Result<size_t> HTSend(net::Socket& socket, std::string_view data) {
    return whenReady(socket, net::Readiness::Writable, [&] { return socket.send(data); });
}

net::Result<size_t> HTRecv(net::Socket& socket, std::span<char> buffer) {
    return whenReady(socket, net::Readiness::Readable, [&] { return socket.receive(buffer); });
}

net::Result<size_t> HTReadSocket(net::Socket& socket, std::span<char> buffer) {
    return HTRecv(socket, buffer.first(std::min(buffer.size(), LARGEST_PIECE)));
}

net::Result<size_t> HTRecvAll(net::Socket& socket, std::span<char> buffer) {
    size_t total = 0;
    while (total < buffer.size()) {
        auto count = HTRecv(socket, buffer.subspan(total));
        if (!count) return count;
        if (*count == 0) break;
        total += *count;
    }
    return total;
}

net::Status HTWriteSocket(net::Socket& socket, std::string_view data) {
    while (!data.empty()) {
        auto count = HTSend(socket, data.substr(0, LARGEST_PIECE));
        if (!count) return count.error();
        data.remove_prefix(*count);
    }
    return {};
}

int HTTCP_status(net::Error error) {
    return -static_cast<int>(error);
}

kernel::Result<unsigned, NumberError> HTTCP_parseNumber(std::string_view& text, unsigned maximum) {
    std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    if (digits.empty()) return NumberError::NoDigit;
    text.remove_prefix(digits.size());
    auto number = kernel::parseNumber<unsigned>(digits);
    if (!number || *number > maximum) return NumberError::TooLarge;
    return *number;
}

}  // namespace www
