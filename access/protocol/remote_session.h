// The telnet, rlogin and tn3270 addresses, which start a terminal client and load no document.
#pragma once

#include <string_view>

namespace www {

struct HTRequest;

// These give a load status.
int HTLoadTelnet(HTRequest& request);
// Takes "user@host:port", and fails for a host or port that the client could mistake for something else.
int HTOpenTelnet(std::string_view access, std::string_view authority);

}  // namespace www
