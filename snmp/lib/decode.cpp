#include <bit>

#include "snmp/lib/codec.h"
#include "snmp/lib/diagnostic.h"
#include "snmp/lib/message.h"
#include "snmp/lib/mib_tree.h"

namespace snmp {
namespace {

using kernel::ByteReader;

ResultCode decoded(bool succeeded) {
    return succeeded ? SNMP_RC_OK : SNMP_RC_DECODE_ERROR;
}

template <typename T, typename Field>
bool expect(const std::optional<Tagged<T>>& element, SmiType type, Field& field) {
    if (!element || element->tag != tagOf(type)) return false;
    field = static_cast<Field>(element->value);
    return true;
}

template <typename Field>
bool readInteger(ByteReader& in, Field& field) {
    return expect(asn_decode_int(in), SmiType::Integer, field);
}

std::optional<Tagged<kernel::ByteSpan>> peekHeader(ByteReader in) {
    return asn_decode_header(in);
}

// Gives a reader of the contents, and leaves `in` in front of them.
std::optional<ByteReader> enterSequence(ByteReader& in) {
    const auto header = asn_decode_header(in);
    if (!header || header->tag != SEQUENCE_TAG) return std::nullopt;
    return ByteReader(header->value);
}

bool readAddress(ByteReader& in, IpAddress& address) {
    address = {};
    const auto element = asn_decode_string(in, address);
    return element && element->tag == tagOf(SmiType::IpAddress);
}

ResultCode readOid(ByteReader& in, snmp_container& oid) {
    const auto header = peekHeader(in);
    if (!header || header->tag != tagOf(SmiType::ObjectIdentifier)) return SNMP_RC_DECODE_ERROR;
    // An octet yields one sub-identifier at most, except the first.
    if (!snmp_reuse_container(oid, ValueRep::Oid, header->value.size() + 1)) return SNMP_RC_OUT_OF_MEMORY;
    oid.smi_type = SmiType::ObjectIdentifier;
    oid.subids.resize(oid.size);
    const auto count = asn_decode_oid(in, oid.subids);
    oid.subids.resize(count ? count->value : 0);
    return decoded(count.has_value());
}

ResultCode readOctets(ByteReader& in, std::size_t length, snmp_container& value) {
    if (!snmp_reuse_container(value, ValueRep::Octets, length)) return SNMP_RC_OUT_OF_MEMORY;
    value.octets.resize(length);
    return decoded(asn_decode_string(in, value.octets).has_value());
}

bool readSimpleValue(ByteReader& in, snmp_container& value) {
    switch (value.smi_type) {
        case SmiType::Integer: return readInteger(in, value.number);
        case SmiType::Counter:
        case SmiType::Gauge:
        case SmiType::TimeTicks: return expect(asn_decode_u_int(in), value.smi_type, value.number);
        case SmiType::IpAddress: {
            IpAddress address;
            if (!readAddress(in, address)) return false;
            value.number = std::bit_cast<std::uint32_t>(address);
            return true;
        }
        case SmiType::Null: return asn_decode_NULL(in).has_value();
        default: {
            const auto exception = asn_decode_header(in);
            return exception && exception->value.empty();
        }
    }
}

// The tree's textual convention holds only for a value of the type that the tree expects.
void describeValue(snmp_varbind& binding, SmiType received) {
    snmp_container& value = binding.value;
    value.access = Access::None;
    const bool known = received != SmiType::Null && snmp_get_value_info_for_oid(binding.oid, value) == SNMP_RC_OK;
    if (!known || value.smi_type != received) value.tc_type = TcType::None;
    value.smi_type = received;
}

ResultCode readValue(ByteReader& in, snmp_varbind& binding) {
    const auto header = peekHeader(in);
    if (!header) return SNMP_RC_DECODE_ERROR;
    const SmiType type{header->tag};
    describeValue(binding, type);
    switch (const ValueRep form = storageFormOf(type)) {
        case ValueRep::Octets: return readOctets(in, header->value.size(), binding.value);
        case ValueRep::Oid: return readOid(in, binding.value);
        default: return decoded(snmp_reuse_container(binding.value, form, 1) && readSimpleValue(in, binding.value));
    }
}

ResultCode readBinding(ByteReader& list, snmp_varbind& binding) {
    auto in = enterSequence(list);
    if (!in) return SNMP_RC_DECODE_ERROR;
    if (const ResultCode rc = readOid(*in, binding.oid)) return rc;
    if (const ResultCode rc = readValue(*in, binding)) return rc;
    // The next binding starts where the value ended, whatever length this one declared.
    list.skip(in->position());
    return SNMP_RC_OK;
}

// A PDU may end without a list.
ResultCode readBindings(ByteReader& in, std::vector<snmp_varbind>& bindings) {
    auto list = in.atEnd() ? in : enterSequence(in);
    if (!list) return SNMP_RC_DECODE_ERROR;
    std::size_t count = 0;
    for (; !list->atEnd(); ++count) {
        if (count == MAX_VARBINDS) return SNMP_RC_OUT_OF_VARBINDS;
        if (count == bindings.size()) bindings.emplace_back();
        if (const ResultCode rc = readBinding(*list, bindings[count])) return rc;
    }
    bindings.resize(count);
    return SNMP_RC_OK;
}

ResultCode readRequest(ByteReader in, PduType type, snmp_pdu& pdu) {
    pdu.type = type;
    pdu.errorStatus = ErrorStatus::NoError;
    pdu.errorIndex = 0;
    const bool read =
        readInteger(in, pdu.requestId) && readInteger(in, pdu.errorStatus) && readInteger(in, pdu.errorIndex);
    return read ? readBindings(in, pdu.varBinds) : SNMP_RC_DECODE_ERROR;
}

ResultCode readTrap(ByteReader in, snmp_trap_pdu& trap) {
    if (const ResultCode rc = readOid(in, trap.enterprise)) return rc;
    const bool read = readAddress(in, trap.agentAddress) && readInteger(in, trap.genericTrap) &&
                      readInteger(in, trap.specificTrap) &&
                      expect(asn_decode_u_int(in), SmiType::TimeTicks, trap.timeStamp);
    return read ? readBindings(in, trap.varBinds) : SNMP_RC_DECODE_ERROR;
}

ResultCode readCommunity(ByteReader& in, std::string& community) {
    ByteReader element = in;
    std::array<std::uint8_t, MAX_COMMUNITY_LENGTH> octets;
    if (std::size_t length = 0; expect(asn_decode_string(in, octets), SmiType::OctetString, length)) {
        community = kernel::asText(kernel::ByteSpan(octets).first(length));
        return SNMP_RC_OK;
    }
    community.clear();
    if (element.skip(sizeof(Tag)) && asn_decode_length(element) > MAX_COMMUNITY_LENGTH) {
        reportError(SNMP_ED, "Community too long");
        return SNMP_RC_OUT_OF_BUFFER;
    }
    return SNMP_RC_DECODE_ERROR;
}

}  // namespace

ResultCode snmp_decode_message(snmp_message& message, kernel::ByteSpan datagram) {
    ByteReader whole(datagram);
    auto in = enterSequence(whole);
    if (!in || !readInteger(*in, message.version)) return SNMP_RC_DECODE_ERROR;
    if (const ResultCode rc = readCommunity(*in, message.community)) return rc;

    const auto pdu = asn_decode_header(*in);
    message.type = pdu ? PduType{pdu->tag} : PduType::None;
    if (isRequestOrResponse(message.type)) return readRequest(ByteReader(pdu->value), message.type, message.request);
    if (message.type == PduType::Trap) return readTrap(ByteReader(pdu->value), message.trap);
    return SNMP_RC_DECODE_ERROR;
}

}  // namespace snmp
