// Private to platform/net: endpoints in the host's form.
#pragma once

#include <netinet/in.h>

#include "platform/net/address.h"

namespace net {

struct HostAddress {
    explicit HostAddress(Endpoint endpoint = {})
        : value{.sin_family = AF_INET, .sin_port = htons(endpoint.port), .sin_addr = {htonl(endpoint.address.value)}} {}

    sockaddr* generic() { return reinterpret_cast<sockaddr*>(&value); }
    Endpoint endpoint() const { return {{ntohl(value.sin_addr.s_addr)}, ntohs(value.sin_port)}; }

    sockaddr_in value;
    socklen_t size = sizeof value;
};

}  // namespace net
