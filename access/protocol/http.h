// The HTTP/1.0 client, which also fetches whatever goes through a proxy or a gateway. Each request has a connection of
// its own, on the thread of the load.
#pragma once

#include <cstdint>

namespace net {
class Socket;
}  // namespace net

namespace www {

struct HTRequest;

inline constexpr uint16_t HTTP_PORT = 80;
inline constexpr int MOST_REDIRECTIONS = 10;

// Gives a load status.
int HTLoadHTTP(HTRequest& request);
// Reads the reply to the request, which has been sent on the socket, and acts on it as HTLoadHTTP does: the document
// goes to its stream, and a redirection or a challenge leads to a further load. Gives a load status.
int HTTP_readReply(HTRequest& request, net::Socket& socket);

}  // namespace www
