// What the SNMP library's tests share: short ways to make values and messages, and an application that records its
// calls.
#pragma once

#include <string>
#include <vector>

#include "snmp/lib/application.h"
#include "snmp/lib/value_text.h"
#include "tests/support/hex.h"

namespace snmp {

using kernel::Bytes;
using support::fromHex;

inline snmp_container oidOf(std::string_view dotted) {
    return snmp_create_oid_container(dotted).value();
}

inline snmp_container valueOf(std::string_view data, SmiType type, TcType tc = TcType::None) {
    return snmp_create_value_container(kernel::asBytes(data), type, tc).value();
}

inline std::string shown(const snmp_container& value) {
    return snmp_value_to_string_format(value).value();
}

inline snmp_message messageOf(PduType type, std::string community, std::vector<snmp_varbind> bindings = {}) {
    snmp_message message;
    message.community = std::move(community);
    message.type = type;
    message.request.requestId = 1;
    message.request.varBinds = message.trap.varBinds = std::move(bindings);
    message.trap.enterprise = oidOf("1.3.6");
    return message;
}

// Empty when the message cannot be encoded.
inline Bytes encode(const snmp_message& message) {
    snmp_encoded_message encoded{Bytes(2 * MAX_MESSAGE_SIZE), {}};
    snmp_encode_message(encoded, message);
    return {encoded.octets.begin(), encoded.octets.end()};
}

struct RecordingApplication : Application {
    ResultCode send_snmp_message(const snmp_address&, kernel::ByteSpan message) override {
        sent.emplace_back(message.begin(), message.end());
        return sendResult;
    }
    ResultCode handle_snmp_response(const snmp_pdu&) override {
        delivered += "response;";
        return SNMP_RC_OK;
    }
    ResultCode handle_snmp_trap(const snmp_trap_pdu& trap) override {
        delivered += "trap " + std::string(trap.community) + ";";
        return SNMP_RC_OK;
    }
    std::optional<IpAddress> lookup_host(std::string_view host) override {
        if (host != "gateway") return std::nullopt;
        return IpAddress{10, 1, 2, 3};
    }
    int debug() const override { return 0; }

    std::vector<Bytes> sent;
    std::string delivered;
    ResultCode sendResult = SNMP_RC_OK;
};

}  // namespace snmp
