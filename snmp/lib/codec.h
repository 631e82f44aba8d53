// What the message decoder and the message encoder have in common.
#pragma once

#include "snmp/lib/asn1.h"
#include "snmp/lib/codes.h"

namespace snmp {

inline constexpr char SNMP_ED[] = "SNMP_ED";

constexpr Tag SEQUENCE_TAG = 0x30;

constexpr Tag tagOf(SmiType type) {
    return static_cast<Tag>(type);
}

}  // namespace snmp
