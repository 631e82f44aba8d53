// Brannock, the stack library: host and service lookup. Any number of threads may ask at once.
//
// Questions go to the name server given to setNameServer; else to those of the file RESOLV in $ETC; else to the host's
// own lookup, which also answers for "localhost" and finds the names of addresses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/result.h"
#include "platform/net/address.h"

namespace net {

enum class LookupError { HostNotFound = 1, TryAgain = 2, NoRecovery = 3, NoAddress = 4 };

struct HostEntry {
    std::string name;                // the official one
    std::vector<Address> addresses;  // at least one
};

using Lookup = kernel::Result<HostEntry, LookupError>;

// A dotted address answers for itself.
Lookup lookUpHost(std::string_view name);
// Asks that server and no other.
Lookup lookUpHost(std::string_view name, Endpoint nameServer);
std::optional<std::string> lookUpName(Address address);

inline constexpr uint16_t NAME_SERVER_PORT = 53;

// Points the whole process at one server; nothing goes back to the defaults.
void setNameServer(std::optional<Endpoint> server);

// The port of a service, such as "snmp" over "udp".
std::optional<uint16_t> lookUpService(std::string_view name, std::string_view protocol);

}  // namespace net
