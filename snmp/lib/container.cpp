#include "snmp/lib/container.h"

#include <algorithm>
#include <charconv>
#include <compare>
#include <cstring>
#include <new>

#include "snmp/lib/asn1.h"
#include "snmp/lib/diagnostic.h"

namespace snmp {
namespace {

constexpr char SNMP_CONTAINER[] = "SNMP_CONTAINER";

using Subids = std::vector<std::uint32_t>;

// Empty when the text is invalid: a valid one has at least one sub-identifier.
Subids parseSubids(std::string_view dotted, FirstArcRule rule) {
    if (dotted.empty()) return {0};
    if (dotted.starts_with('.')) dotted.remove_prefix(1);
    Subids subids;
    while (true) {
        const auto [end, error] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), subids.emplace_back());
        if (error != std::errc{}) return {};
        dotted.remove_prefix(end - dotted.data());
        if (dotted.empty()) break;
        if (!dotted.starts_with('.')) return {};
        dotted.remove_prefix(1);
    }
    if (rule == FirstArcRule::On && !hasValidFirstArcs(subids)) return {};
    return subids;
}

template <typename Unsigned>
std::uint32_t widen(kernel::ByteSpan data, ValueRep form) {
    Unsigned value;
    std::memcpy(&value, data.data(), sizeof value);
    if (form == ValueRep::Signed) return static_cast<std::make_signed_t<Unsigned>>(value);
    return value;
}

std::optional<std::uint32_t> numberFromMemory(kernel::ByteSpan data, ValueRep form) {
    switch (data.size()) {
        case sizeof(std::uint8_t): return widen<std::uint8_t>(data, form);
        case sizeof(std::uint16_t): return widen<std::uint16_t>(data, form);
        case sizeof(std::uint32_t): return widen<std::uint32_t>(data, form);
        default: return std::nullopt;
    }
}

bool reserve(snmp_container& container, ValueRep form, std::size_t size) try {
    if (form == ValueRep::Octets) container.octets.reserve(size);
    if (form == ValueRep::Oid) container.subids.reserve(size);
    container.size = size;
    return true;
} catch (const std::bad_alloc&) {
    reportError(SNMP_CONTAINER, "Out of Memory");
    return false;
}

bool isStorageForm(ValueRep form) {
    constexpr ValueRep FORMS[] = {ValueRep::Unsigned, ValueRep::Octets, ValueRep::Signed, ValueRep::Oid,
                                  ValueRep::Null};
    return std::ranges::count(FORMS, form) != 0;
}

bool store(snmp_container& container, ValueRep form, kernel::ByteSpan data) {
    switch (form) {
        case ValueRep::Signed:
        case ValueRep::Unsigned: {
            const auto number = numberFromMemory(data, form);
            if (!number || !snmp_reuse_container(container, form, 1)) return false;
            container.number = *number;
            return true;
        }
        case ValueRep::Octets:
            if (!snmp_reuse_container(container, form, data.size())) return false;
            container.octets.assign(data.begin(), data.end());
            return true;
        case ValueRep::Oid: {
            const Subids subids = parseSubids(kernel::asText(data), FirstArcRule::On);
            if (subids.empty() || !snmp_reuse_container(container, form, subids.size())) return false;
            container.subids = subids;
            return true;
        }
        default: return snmp_reuse_container(container, form, 1);
    }
}

}  // namespace

std::size_t snmp_container::size_in_use() const {
    switch (value_rep) {
        case ValueRep::Octets: return octets.size();
        case ValueRep::Oid: return subids.size();
        default: return 1;
    }
}

std::optional<snmp_container> snmp_create_container(ValueRep form, std::size_t size) {
    snmp_container container;
    container.smi_type = SmiType::None;
    if (!snmp_reuse_container(container, form, size)) return std::nullopt;
    return container;
}

std::optional<snmp_container> snmp_create_oid_container(std::string_view dotted) {
    return snmp_create_value_container(kernel::asBytes(dotted), SmiType::ObjectIdentifier, TcType::None);
}

std::optional<snmp_container> snmp_create_value_container(kernel::ByteSpan data, SmiType type, TcType tc) {
    snmp_container container;
    if (!snmp_replace_container_value(container, data, type, tc)) return std::nullopt;
    return container;
}

void snmp_free_container(std::optional<snmp_container>& container) {
    if (!container) reportError(SNMP_CONTAINER, "No ptr for free_container");
    container.reset();
}

bool snmp_replace_container_value(snmp_container& container, kernel::ByteSpan data, SmiType type, TcType tc) {
    if (!store(container, storageFormOf(type), data)) return false;
    container.smi_type = type;
    container.tc_type = tc;
    return true;
}

bool snmp_copy_container_value(snmp_container& target, const snmp_container& source) {
    if (!reserve(target, source.value_rep, source.size_in_use())) return false;
    target = source;
    target.size = source.size_in_use();
    return true;
}

bool snmp_expand_container(snmp_container& container, std::size_t extra) {
    return reserve(container, container.value_rep, container.size + extra);
}

bool snmp_expand_oid_container(snmp_container& oid, std::string_view dotted) {
    const Subids more = parseSubids(dotted, FirstArcRule::Off);
    if (!oid.isOid() || more.empty() || !snmp_expand_container(oid, more.size())) return false;
    oid.subids.insert(oid.subids.end(), more.begin(), more.end());
    return true;
}

bool snmp_reuse_container(snmp_container& container, ValueRep form, std::size_t size) {
    if (!isStorageForm(form) || !reserve(container, form, size)) return false;
    container.value_rep = form;
    container.number = 0;
    container.octets.clear();
    container.subids.clear();
    return true;
}

int snmp_compare_oid_subids(const snmp_container& a, const snmp_container& b, std::size_t count) {
    if (!a.isOid() || !b.isOid()) return SNMP_RC_INVALID_OID;
    const auto end = [count](const Subids& subids) {
        return count != 0 && count < subids.size() ? subids.begin() + count : subids.end();
    };
    const auto order =
        std::lexicographical_compare_three_way(a.subids.begin(), end(a.subids), b.subids.begin(), end(b.subids));
    return std::is_gt(order) - std::is_lt(order);
}

std::size_t snmp_validate_and_count(std::string_view dotted, FirstArcRule rule) {
    return parseSubids(dotted, rule).size();
}

}  // namespace snmp
