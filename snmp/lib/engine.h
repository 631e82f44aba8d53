// The front of the SNMP library: it takes a received datagram through decoding, authentication and access control to
// the application, and builds and sends requests. One thread uses an engine at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "snmp/lib/application.h"

namespace snmp {

// The setting SNMP_COMMUNITY of the environment.
std::string defaultCommunity();

class Engine {
public:
    explicit Engine(Application& application) : application_(application) {}

    // Runs every step even after a failure, and gives the code of the last one that failed.
    ResultCode snmp_init_snmpbase();

    Authorization& authorization() { return authorization_; }

    ResultCode snmp_process_message(const snmp_address& source, kernel::ByteSpan datagram);

    // Without a community the default one is sent.
    ResultCode snmp_generate_request(const snmp_address& target, std::optional<std::string_view> community,
                                     const snmp_pdu& pdu);
    ResultCode snmp_generate_message(const snmp_address& target, const snmp_message& message);

private:
    ResultCode handleDecodeFailure(const snmp_address& source, ResultCode failure);
    ResultCode refuse(const snmp_address& source, ErrorStatus status);
    ResultCode dispatch();

    Application& application_;
    Authorization authorization_;
    snmp_message incoming_;
    snmp_message outgoing_;
    snmp_encoded_message encoded_;
};

}  // namespace snmp
