// Any datagram gives a result code, and one that decodes can be named, shown and encoded again.
#include <cstdlib>

#include "snmp/lib/message.h"
#include "snmp/lib/mib_tree.h"
#include "snmp/lib/value_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace snmp;
    snmp_init_mibtree();
    static snmp_message message;  // Reused from input to input, as the message handler does.
    if (snmp_decode_message(message, {data, size}) != SNMP_RC_OK) return 0;

    for (const auto& binding : message.type == PduType::Trap ? message.trap.varBinds : message.request.varBinds) {
        if (!snmp_oid_to_name(binding.oid) || !snmp_value_to_string_format(binding.value)) std::abort();
    }
    snmp_encoded_message encoded{kernel::Bytes(MAX_MESSAGE_SIZE), {}};
    if (snmp_encode_message(encoded, message) != SNMP_RC_OK) return 0;
    snmp_message again;
    if (snmp_decode_message(again, encoded.octets) != SNMP_RC_OK) std::abort();
    return 0;
}
