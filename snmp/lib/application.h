// What the SNMP library needs of the program that links it. The library owns no socket.
#pragma once

#include <optional>
#include <string_view>

#include "snmp/lib/authorization.h"
#include "snmp/lib/message.h"

namespace snmp {

class Application {
public:
    virtual ~Application() = default;

    // SNMP_RC_OK when every octet was sent, else SNMP_RC_NOK.
    virtual ResultCode send_snmp_message(const snmp_address& target, kernel::ByteSpan message) = 0;

    // The PDUs belong to the library and last until the next datagram. The results are snmp_process_message's.
    virtual ResultCode handle_snmp_response(const snmp_pdu& response) = 0;
    virtual ResultCode handle_snmp_trap(const snmp_trap_pdu& trap) = 0;

    // Takes a host name or a dotted address.
    virtual std::optional<IpAddress> lookup_host(std::string_view host) = 0;

    // 0 when no debug output is wanted.
    virtual int debug() const = 0;
};

}  // namespace snmp
