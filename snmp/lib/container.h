// The self-describing container that holds every object identifier and every value, and the operations on it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/bytes.h"
#include "snmp/lib/codes.h"

namespace snmp {

// A new container holds NULL. Of the three value members only the one that value_rep names has a meaning; the others
// keep their storage, so that one container can take message after message without allocating.
struct snmp_container {
    std::size_t size = 1;  // Capacity in the container's own unit: sub-identifiers, octets or one number.
    TcType tc_type = TcType::None;
    SmiType smi_type = SmiType::Null;
    ValueRep value_rep = ValueRep::Null;
    Access access = Access::None;

    std::uint32_t number = 0;
    kernel::Bytes octets;
    std::vector<std::uint32_t> subids;

    std::size_t size_in_use() const;
    bool isOid() const { return value_rep == ValueRep::Oid; }
    std::int32_t signedNumber() const { return static_cast<std::int32_t>(number); }
    IpAddress ipAddress() const { return std::bit_cast<IpAddress>(number); }
};

std::optional<snmp_container> snmp_create_container(ValueRep form, std::size_t size);
std::optional<snmp_container> snmp_create_oid_container(std::string_view dotted);

// The data are the octets of a string, the dotted text of an OID, or a number of 1, 2 or 4 octets as it lies in memory.
std::optional<snmp_container> snmp_create_value_container(kernel::ByteSpan data, SmiType type, TcType tc);
// Part of the library's interface; the tools let their containers go out of scope instead, so nothing calls it.
void snmp_free_container(std::optional<snmp_container>& container);

// These leave the container as it was when they fail.
[[nodiscard]] bool snmp_replace_container_value(snmp_container& container, kernel::ByteSpan data, SmiType type,
                                                TcType tc);
[[nodiscard]] bool snmp_copy_container_value(snmp_container& target, const snmp_container& source);
[[nodiscard]] bool snmp_expand_container(snmp_container& container, std::size_t extra);
[[nodiscard]] bool snmp_expand_oid_container(snmp_container& oid, std::string_view dotted);

// Empties the value and gives the container a new form and capacity. Its SMI type, TC and access stay.
[[nodiscard]] bool snmp_reuse_container(snmp_container& container, ValueRep form, std::size_t size);

// Gives -1, 0 or 1, or SNMP_RC_INVALID_OID. A count other than 0 compares only that many sub-identifiers.
int snmp_compare_oid_subids(const snmp_container& a, const snmp_container& b, std::size_t count = 0);

enum class FirstArcRule { Off, On };

// The number of sub-identifiers in a dotted text, or 0 when it is no valid OID.
std::size_t snmp_validate_and_count(std::string_view dotted, FirstArcRule rule);

}  // namespace snmp
