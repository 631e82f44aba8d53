#include "access/protocol/socks.h"

#include <array>

#include "access/protocol/tcp.h"
#include "platform/kernel/guarded.h"
#include "platform/kernel/system.h"

namespace www {
namespace {

constexpr uint16_t RELAY_PORT = 1080;
constexpr uint8_t VERSION = 4;
constexpr uint8_t CONNECT = 1;
constexpr size_t REPLY_SIZE = 8;
constexpr size_t REPLY_CODE_OFFSET = 1;
constexpr char GRANTED = 90;

kernel::Guarded<HTSocksConfig> config;

std::optional<net::Address> findRelay(std::string_view host) {
    if (host.empty()) return std::nullopt;
    auto entry = net::lookUpHost(host);
    if (!entry) return std::nullopt;
    net::Address address = entry->addresses.front();
    if (address == net::ANY_ADDRESS || address == net::BROADCAST) return std::nullopt;
    return address;
}

kernel::Bytes connectRequest(net::Endpoint destination, std::string_view userId) {
    kernel::Bytes request{VERSION, CONNECT};
    kernel::appendU16be(request, destination.port);
    kernel::appendU32be(request, destination.address.value);
    kernel::append(request, kernel::asBytes(userId));
    request.push_back(0);
    return request;
}

}  // namespace

void HTSocksInit() {
    config.lock()->userId = kernel::getEnvironment("USER").value_or("pelorinuser");
}

void HTSocksSetServer(std::string_view host) {
    auto relay = findRelay(host);
    config.lock()->relay = relay;
}

HTSocksConfig socksConfig() {
    return config.copy();
}

net::Status HTSocksConnect(net::Socket& socket, net::Endpoint destination, const HTSocksConfig& socks) {
    if (auto connected = HTConnectDirect(socket, {*socks.relay, RELAY_PORT}); !connected) return connected;
    if (auto sent = HTWriteSocket(socket, kernel::asText(connectRequest(destination, socks.userId))); !sent)
        return sent;

    std::array<char, REPLY_SIZE> reply{};
    if (auto received = HTRecvAll(socket, reply); !received) return received.error();
    if (reply[REPLY_CODE_OFFSET] != GRANTED) return net::Error::ConnectionRefused;
    return {};
}

}  // namespace www
