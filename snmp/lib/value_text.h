// Values, object identifiers, addresses and durations as the text that every display shows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "snmp/lib/container.h"

namespace snmp {

// Raw shows TimeTicks as a plain number.
enum class ValueFormat { Normal, Raw };

std::optional<std::string> snmp_value_to_string_format(const snmp_container& value,
                                                       ValueFormat format = ValueFormat::Normal);
std::optional<std::string> snmp_oid_to_string(const snmp_container& oid);
std::string snmp_timeTicks_to_string(std::uint32_t ticks);
bool snmp_is_ascii_nvt(kernel::ByteSpan octets);

std::string dottedText(std::span<const std::uint32_t> subids);
std::string dottedText(IpAddress address);
std::string hexText(kernel::ByteSpan octets, std::string_view separator = "");

}  // namespace snmp
