// The names of hosts: lookups with their cache, and this machine's own name.
#include <array>

#include "access/core/strings.h"
#include "access/protocol/socks.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/guarded.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t CACHE_SLOTS = 10;
constexpr size_t LONGEST_CACHED_NAME = 127;
constexpr size_t LONGEST_HOST_AND_PORT = 259;

struct HTHostCacheEntry {
    std::string askedName;
    std::optional<net::HostEntry> host;
};

// A name may mean another host behind the relay, so each way of asking has its own table.
struct HostCache {
    std::array<HTHostCacheEntry, CACHE_SLOTS> direct;
    std::array<HTHostCacheEntry, CACHE_SLOTS> throughRelay;
    size_t nextSlot = 0;
};

kernel::Guarded<HostCache> hostCache;

net::Lookup askNameServers(std::string_view name, std::optional<net::Address> relay) {
    if (relay) {
        if (auto host = net::lookUpHost(name, {*relay, net::NAME_SERVER_PORT})) return host;
    }
    return net::lookUpHost(name);
}

std::string HTLocalHostInit() {
    std::string shortName = kernel::hostName();
    auto host = HTGetHostByName(shortName);
    return host ? host->name : shortName;
}

}  // namespace

net::Lookup HTGetHostByName(std::string_view name) {
    auto relay = socksConfig().relay;
    const auto cache = hostCache.lock();
    auto& table = relay ? cache->throughRelay : cache->direct;
    for (const HTHostCacheEntry& slot : table) {
        if (slot.host && (slot.askedName == name || slot.host->name == name)) return *slot.host;
    }

    net::Lookup host = askNameServers(name, relay);
    if (host && name.size() <= LONGEST_CACHED_NAME) {
        table[cache->nextSlot] = {std::string(name), *host};
        cache->nextSlot = (cache->nextSlot + 1) % CACHE_SLOTS;
    }
    return host;
}

kernel::Result<net::Endpoint, MessageId> HTParseInet(std::string_view text, uint16_t defaultPort) {
    if (text.size() > LONGEST_HOST_AND_PORT) return MSG_LOOKUP_FAILED;
    std::string_view name = takeUntil(text, ":");
    if (name.empty()) return MSG_LOOKUP_FAILED;
    uint16_t port = defaultPort;
    // An empty port is the default one. Any other text that is not a port would only lead to some other server.
    if (skipPrefix(text, ":") && !text.empty()) {
        auto number = kernel::parseNumber<uint16_t>(text);
        if (!number || *number == 0) return MSG_INVALID_PORT;
        port = *number;
    }

    if (auto dotted = net::Address::parse(name)) return net::Endpoint{*dotted, port};
    auto host = HTGetHostByName(name);
    if (!host) return HTHostErrorMessage(host.error());
    return net::Endpoint{host->addresses.front(), port};
}

std::string HTInetString(net::Endpoint endpoint) {
    return endpoint.address.text();
}

// Looked up at its first use, so that a silent name server cannot delay the start of the program.
const std::string& HTHostName() {
    static const std::string HTLocalHostName = HTLocalHostInit();
    return HTLocalHostName;
}

std::optional<std::string> HTTCP_peerName(const net::Socket& socket) {
    auto peer = socket.peerEndpoint();
    return peer ? net::lookUpName(peer->address) : std::nullopt;
}

std::optional<std::string> HTTCP_hostNameFromEnv() {
    return kernel::getEnvironment("HOSTNAME");
}

}  // namespace www
