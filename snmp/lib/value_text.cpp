#include "snmp/lib/value_text.h"

#include <new>

#include "platform/kernel/format.h"
#include "snmp/lib/diagnostic.h"

namespace snmp {
namespace {

constexpr char SNMP_CONTAINER[] = "SNMP_CONTAINER";

constexpr std::uint8_t ASCII_DEL = 0x7F;

constexpr std::uint32_t TICKS_PER_SECOND = 100;
constexpr std::uint32_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
constexpr std::uint32_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
constexpr std::uint32_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
// Hundredths of a second are shown with two digits, and none as a single zero.
constexpr int HUNDREDTHS_DIGITS = 2;

std::string unsignedText(const snmp_container& value, ValueFormat format) {
    if (value.smi_type == SmiType::IpAddress) return dottedText(value.ipAddress());
    if (value.smi_type == SmiType::TimeTicks && format == ValueFormat::Normal) {
        return snmp_timeTicks_to_string(value.number);
    }
    return std::to_string(value.number);
}

std::string octetsText(const snmp_container& value) {
    if (value.tc_type == TcType::DisplayString && snmp_is_ascii_nvt(value.octets)) {
        const std::string_view text = kernel::asText(value.octets);
        return std::string(text.substr(0, text.find('\0')));
    }
    if (value.tc_type == TcType::PhysAddress || value.tc_type == TcType::MacAddress) return hexText(value.octets, ":");
    return "'" + hexText(value.octets) + "'h";
}

}  // namespace

std::optional<std::string> snmp_value_to_string_format(const snmp_container& value, ValueFormat format) try {
    switch (value.value_rep) {
        case ValueRep::Null: return "";
        case ValueRep::Oid: return dottedText(value.subids);
        case ValueRep::Signed: return std::to_string(value.signedNumber());
        case ValueRep::Unsigned: return unsignedText(value, format);
        case ValueRep::Octets: return octetsText(value);
        default: return std::nullopt;
    }
} catch (const std::bad_alloc&) {
    reportError(SNMP_CONTAINER, "Out of memory");
    return std::nullopt;
}

std::optional<std::string> snmp_oid_to_string(const snmp_container& oid) {
    if (!oid.isOid()) return std::nullopt;
    return snmp_value_to_string_format(oid);
}

std::string snmp_timeTicks_to_string(std::uint32_t ticks) {
    std::string text = kernel::format("%u - ", ticks);
    if (ticks >= TICKS_PER_DAY) text += kernel::format("%u days, ", ticks / TICKS_PER_DAY);
    if (ticks >= TICKS_PER_HOUR) text += kernel::format("%u hours, ", ticks % TICKS_PER_DAY / TICKS_PER_HOUR);
    if (ticks >= TICKS_PER_MINUTE) text += kernel::format("%u minutes, ", ticks % TICKS_PER_HOUR / TICKS_PER_MINUTE);
    const std::uint32_t seconds = ticks % TICKS_PER_MINUTE / TICKS_PER_SECOND;
    const std::uint32_t hundredths = ticks % TICKS_PER_SECOND;
    return text + kernel::format("%u.%0*u seconds", seconds, hundredths == 0 ? 1 : HUNDREDTHS_DIGITS, hundredths);
}

bool snmp_is_ascii_nvt(kernel::ByteSpan octets) {
    bool afterReturn = false;
    for (const std::uint8_t octet : octets) {
        if (octet >= ASCII_DEL || (afterReturn && octet != '\n' && octet != '\0')) return false;
        afterReturn = octet == '\r';
    }
    return !afterReturn;
}

std::string dottedText(std::span<const std::uint32_t> subids) {
    std::string text;
    for (const std::uint32_t subid : subids) {
        if (!text.empty()) text += '.';
        text += std::to_string(subid);
    }
    return text;
}

std::string dottedText(IpAddress address) {
    return kernel::format("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

std::string hexText(kernel::ByteSpan octets, std::string_view separator) {
    std::string text;
    for (const std::uint8_t octet : octets) {
        if (!text.empty()) text += separator;
        text += kernel::format("%2.2x", octet);
    }
    return text;
}

}  // namespace snmp
