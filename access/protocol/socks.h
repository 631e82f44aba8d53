// The SOCKS version 4 relay through which every connection goes once one is set. The main thread sets it while workers
// load.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/socket.h"

namespace www {

struct HTSocksConfig {
    std::optional<net::Address> relay;  // also the first name server to ask
    std::string userId;
};

// Once, before HTLibInit.
void HTSocksInit();
// An empty name, or one that cannot be looked up, turns the relay off.
void HTSocksSetServer(std::string_view host);

HTSocksConfig socksConfig();

// Connects to the relay and has it connect to the destination.
net::Status HTSocksConnect(net::Socket& socket, net::Endpoint destination, const HTSocksConfig& socks);

}  // namespace www
