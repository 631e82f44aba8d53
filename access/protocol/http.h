// The HTTP/1.0 client, which also fetches whatever goes through a proxy or a gateway. Each request has a connection of
// its own, on the thread of the load.
#pragma once

#include <cstdint>

namespace www {

struct HTRequest;

inline constexpr uint16_t HTTP_PORT = 80;

// Gives a load status.
int HTLoadHTTP(HTRequest& request);

}  // namespace www
