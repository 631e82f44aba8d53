// The numbers of the SNMP vocabulary: library results, value and PDU tags, textual conventions and error statuses.
#pragma once

#include <array>
#include <cstdint>

namespace snmp {

// The four octets in network order.
using IpAddress = std::array<std::uint8_t, 4>;

// Every library operation that can fail gives SNMP_RC_OK or one of the negative codes.
enum ResultCode : int {
    SNMP_RC_OK = 0,
    SNMP_RC_NOK = -1,
    SNMP_RC_NOT_FOUND = -2,
    SNMP_RC_DUPLICATE = -3,
    SNMP_RC_OUT_OF_MEMORY = -4,
    SNMP_RC_OUT_OF_BUFFER = -5,
    SNMP_RC_OUT_OF_VARBINDS = -6,
    SNMP_RC_EXCEEDED_LIMITS = -7,
    SNMP_RC_INVALID_TRAP_TYPE = -8,
    SNMP_RC_INVALID_OID = -9,
    SNMP_RC_INVALID_VALUE = -10,
    SNMP_RC_INVALID_VALUE_REP = -11,
    SNMP_RC_DECODE_ERROR = -12,
    SNMP_RC_ENCODE_ERROR = -13,
    SNMP_RC_NOT_AUTHENTICATED = -14,
    SNMP_RC_INVALID_RESET_TYPE = -15,
    SNMP_RC_NO_CONNECTION = -16,
    SNMP_RC_WRONG_SUBAGENT = -17,
    SNMP_RC_TIMEOUT = -18,
    SNMP_RC_INVALID_SUBAGENT_TYPE = -19,
    SNMP_RC_INVALID_SNMP_DOMAIN = -20,
    SNMP_RC_INVALID_PDU_TYPE = -21,
    SNMP_RC_NEED_RESPONSE = -22,
    SNMP_RC_NEED_OPEN_FIRST = -23,
    SNMP_RC_HIGH_PRIOR_REGISTERED = -24,
    SNMP_RC_VIEW_SELECT_NO_SUPPORT = -25,
    SNMP_RC_BULK_SELECT_NO_SUPPORT = -26,
    SNMP_RC_COMMUNITY_NO_SUPPORT = -27,
    SNMP_RC_CSET_SELECT_NO_SUPPORT = -28,
    SNMP_RC_INVALID_ASCII_NVT = -29,
};

// The type of a value, which is also its BER tag.
enum class SmiType : std::uint8_t {
    None = 0x00,
    Integer = 0x02,
    OctetString = 0x04,
    Null = 0x05,
    ObjectIdentifier = 0x06,
    IpAddress = 0x40,
    Counter = 0x41,
    Gauge = 0x42,
    TimeTicks = 0x43,
    Opaque = 0x44,
    NoSuchObject = 0x80,
    NoSuchInstance = 0x81,
    EndOfMibView = 0x82,
};

// The textual convention of a value, which decides how its octets are shown.
enum class TcType : std::uint8_t {
    None,
    DisplayString,
    PhysAddress,
    MacAddress,
    TruthValue,
    TestAndIncr,
    AutonomousType,
    InstancePointer,
    RowStatus,
    TimeStamp,
    TimeInterval,
    DateAndTime,
    FddiTime,
    FddiResourceId,
    FddiSmtStationIdType,
    FddiMacLongAddressType,
    Index,
    Dlci,
};

struct Syntax {
    SmiType smi_type = SmiType::None;
    TcType tc_type = TcType::None;
};

// The form in which a container stores its value.
enum class ValueRep : std::uint8_t { None = 0, Unsigned = 3, Octets = 5, Signed = 8, Oid = 11, Null = 12 };

enum class Access : std::uint8_t { None, NotAccessible, ReadOnly, ReadWrite, ReadCreate };

// The kind of a PDU, which is also its BER tag.
enum class PduType : std::uint8_t {
    None = 0x00,
    GetRequest = 0xA0,
    GetNextRequest = 0xA1,
    GetResponse = 0xA2,
    SetRequest = 0xA3,
    Trap = 0xA4,
};

// The statuses that the library and the tools act on. A peer may send any other value.
enum class ErrorStatus : std::int32_t { NoError = 0, TooBig = 1, NoSuchName = 2 };

constexpr bool isRequest(PduType type) {
    return type == PduType::GetRequest || type == PduType::GetNextRequest || type == PduType::SetRequest;
}

constexpr bool isRequestOrResponse(PduType type) {
    return isRequest(type) || type == PduType::GetResponse;
}

constexpr ValueRep storageFormOf(SmiType type) {
    switch (type) {
        case SmiType::Integer: return ValueRep::Signed;
        case SmiType::OctetString:
        case SmiType::Opaque: return ValueRep::Octets;
        case SmiType::ObjectIdentifier: return ValueRep::Oid;
        case SmiType::IpAddress:
        case SmiType::Counter:
        case SmiType::Gauge:
        case SmiType::TimeTicks: return ValueRep::Unsigned;
        case SmiType::Null:
        case SmiType::NoSuchObject:
        case SmiType::NoSuchInstance:
        case SmiType::EndOfMibView: return ValueRep::Null;
        default: return ValueRep::None;
    }
}

}  // namespace snmp
