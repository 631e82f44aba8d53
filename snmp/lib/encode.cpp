#include "snmp/lib/codec.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/message.h"

namespace snmp {
namespace {

// Left free for a header until the length of its contents is known.
constexpr std::size_t HEADER_RESERVE = 8;

// The room that must be free before each piece is written.
constexpr std::size_t MESSAGE_ROOM = 21;
constexpr std::size_t REQUEST_ROOM = 21;
constexpr std::size_t TRAP_ROOM = 27;
constexpr std::size_t SUBID_ROOM = 5;
constexpr std::size_t NUMBER_ROOM = 7;
constexpr std::size_t ADDRESS_ROOM = 6;
constexpr std::size_t STRING_HEADER_ROOM = 6;
constexpr std::size_t NULL_ROOM = 2;

ResultCode outOfBuffer(std::source_location site = std::source_location::current()) {
    reportError(SNMP_ED, "Out of buffer", site);
    return SNMP_RC_OUT_OF_BUFFER;
}

ResultCode encoded(bool succeeded) {
    return succeeded ? SNMP_RC_OK : SNMP_RC_ENCODE_ERROR;
}

// Has the contents written behind a reserve, and then moves them down to follow their header.
template <typename WriteContents>
ResultCode writeConstructed(Space& out, Tag tag, WriteContents writeContents) {
    if (out.size() < HEADER_RESERVE) return outOfBuffer();
    const Space contents = out.subspan(HEADER_RESERVE);
    Space unused = contents;
    if (const ResultCode rc = writeContents(unused)) return rc;
    return encoded(asn_encode_string(out, tag, contents.first(contents.size() - unused.size())));
}

bool writeInteger(Space& out, std::int32_t value) {
    return asn_encode_int(out, tagOf(SmiType::Integer), value);
}

bool writeOid(Space& out, const snmp_container& oid) {
    return oid.isOid() && asn_encode_oid(out, tagOf(SmiType::ObjectIdentifier), oid.subids);
}

std::size_t roomForOid(const snmp_container& oid) {
    return oid.subids.size() * SUBID_ROOM;
}

std::size_t roomForValue(const snmp_container& value) {
    switch (storageFormOf(value.smi_type)) {
        case ValueRep::Signed: return NUMBER_ROOM;
        case ValueRep::Unsigned: return value.smi_type == SmiType::IpAddress ? ADDRESS_ROOM : NUMBER_ROOM;
        case ValueRep::Octets: return value.octets.size() + STRING_HEADER_ROOM;
        case ValueRep::Oid: return roomForOid(value);
        case ValueRep::Null: return NULL_ROOM;
        default: return 0;
    }
}

bool writeValue(Space& out, const snmp_container& value) {
    const Tag tag = tagOf(value.smi_type);
    if (value.smi_type == SmiType::IpAddress) return asn_encode_string(out, tag, value.ipAddress());
    switch (storageFormOf(value.smi_type)) {
        case ValueRep::Signed: return writeInteger(out, value.signedNumber());
        case ValueRep::Unsigned: return asn_encode_u_int(out, tag, value.number);
        case ValueRep::Octets: return asn_encode_string(out, tag, value.octets);
        case ValueRep::Oid: return writeOid(out, value);
        case ValueRep::Null: return asn_encode_NULL(out, tag);
        default: return false;
    }
}

ResultCode writeBinding(Space& list, const snmp_varbind& binding) {
    return writeConstructed(list, SEQUENCE_TAG, [&](Space& out) {
        if (out.size() < roomForOid(binding.oid)) return outOfBuffer();
        if (!writeOid(out, binding.oid)) return SNMP_RC_ENCODE_ERROR;
        if (out.size() < roomForValue(binding.value)) return outOfBuffer();
        return encoded(writeValue(out, binding.value));
    });
}

ResultCode writeBindings(Space& pdu, const std::vector<snmp_varbind>& bindings) {
    return writeConstructed(pdu, SEQUENCE_TAG, [&](Space& out) {
        for (const snmp_varbind& binding : bindings) {
            if (const ResultCode rc = writeBinding(out, binding)) return rc;
        }
        return SNMP_RC_OK;
    });
}

ResultCode writeRequest(Space& out, const snmp_pdu& pdu) {
    if (out.size() < REQUEST_ROOM) return outOfBuffer();
    const bool written = writeInteger(out, pdu.requestId) &&
                         writeInteger(out, static_cast<std::int32_t>(pdu.errorStatus)) &&
                         writeInteger(out, pdu.errorIndex);
    return written ? writeBindings(out, pdu.varBinds) : SNMP_RC_ENCODE_ERROR;
}

ResultCode writeTrap(Space& out, const snmp_trap_pdu& trap) {
    if (out.size() < roomForOid(trap.enterprise) + TRAP_ROOM) return outOfBuffer();
    const bool written = writeOid(out, trap.enterprise) &&
                         asn_encode_string(out, tagOf(SmiType::IpAddress), trap.agentAddress) &&
                         writeInteger(out, trap.genericTrap) && writeInteger(out, trap.specificTrap) &&
                         asn_encode_u_int(out, tagOf(SmiType::TimeTicks), trap.timeStamp);
    return written ? writeBindings(out, trap.varBinds) : SNMP_RC_ENCODE_ERROR;
}

ResultCode writeBody(Space& body, const snmp_message& message) {
    if (!writeInteger(body, message.version) ||
        !asn_encode_string(body, tagOf(SmiType::OctetString), kernel::asBytes(message.community))) {
        return SNMP_RC_ENCODE_ERROR;
    }
    return writeConstructed(body, static_cast<Tag>(message.type), [&](Space& out) {
        if (isRequestOrResponse(message.type)) return writeRequest(out, message.request);
        if (message.type == PduType::Trap && message.version == SNMP_VERSION_1) return writeTrap(out, message.trap);
        return SNMP_RC_ENCODE_ERROR;
    });
}

}  // namespace

ResultCode snmp_encode_message(snmp_encoded_message& encoded, const snmp_message& message) {
    encoded.octets = {};
    if (encoded.buffer.size() < message.community.size() + MESSAGE_ROOM) return outOfBuffer();
    // The body starts two reserves into the buffer, which sets the size of the largest message.
    const Space whole = Space(encoded.buffer).subspan(HEADER_RESERVE);
    Space unused = whole;
    const ResultCode rc = writeConstructed(unused, SEQUENCE_TAG, [&](Space& body) { return writeBody(body, message); });
    if (rc == SNMP_RC_OK) encoded.octets = whole.first(whole.size() - unused.size());
    return rc;
}

}  // namespace snmp
