// SNMP version 1 messages (RFC 1157) as structures, and their translation to and from BER octets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "snmp/lib/container.h"

namespace snmp {

constexpr std::int32_t SNMP_VERSION_1 = 0;
constexpr std::size_t MAX_COMMUNITY_LENGTH = 255;
constexpr std::size_t MAX_VARBINDS = 256;
constexpr std::size_t MAX_MESSAGE_SIZE = 4096;

struct snmp_varbind {
    snmp_container oid;
    snmp_container value;
};

// A GetRequest, GetNextRequest, GetResponse or SetRequest.
struct snmp_pdu {
    std::int32_t requestId = 0;
    std::int32_t errorIndex = 0;
    ErrorStatus errorStatus = ErrorStatus::NoError;
    PduType type = PduType::None;
    std::vector<snmp_varbind> varBinds;
};

struct snmp_trap_pdu {
    std::string_view community;  // That of the message which carried the trap, set by the message handler.
    snmp_container enterprise;
    IpAddress agentAddress{};
    std::int32_t genericTrap = 0;
    std::int32_t specificTrap = 0;
    std::uint32_t timeStamp = 0;
    std::vector<snmp_varbind> varBinds;
};

// The type tells which of the two PDUs belongs to the message.
struct snmp_message {
    std::int32_t version = SNMP_VERSION_1;
    std::string community;
    PduType type = PduType::None;
    snmp_pdu request;
    snmp_trap_pdu trap;
};

struct snmp_encoded_message {
    kernel::Bytes buffer;     // The caller gives it its size, which limits the message.
    kernel::ByteSpan octets;  // The message, somewhere inside the buffer.
};

// Reuses the containers that the message already holds. A failure leaves the fields read up to then in place.
ResultCode snmp_decode_message(snmp_message& message, kernel::ByteSpan datagram);

ResultCode snmp_encode_message(snmp_encoded_message& encoded, const snmp_message& message);

}  // namespace snmp
