// The elements of the Basic Encoding Rules (X.690) that SNMP version 1 messages are made of. Nothing here allocates.
//
// A decoder advances its reader past what it read, and accepts any low-form tag: the caller judges it. An encoder
// advances its space past what it wrote. After a failure neither position is to be relied on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/kernel/bytes.h"

namespace snmp {

using Tag = std::uint8_t;

// The part of an output buffer that is still free.
using Space = std::span<std::uint8_t>;

template <typename T>
struct Tagged {
    Tag tag;
    T value;
};

struct Length {
    std::uint32_t value;
    std::size_t octets;
};

// Both refuse the indefinite form, and a length that does not fit 32 bits.
std::optional<Length> asn_readlen(kernel::ByteSpan lengthOctets);
std::optional<std::uint32_t> asn_decode_length(kernel::ByteReader& in);

// Stops in front of the contents, and gives them. They are known to lie inside the input.
std::optional<Tagged<kernel::ByteSpan>> asn_decode_header(kernel::ByteReader& in);

std::optional<Tag> asn_decode_NULL(kernel::ByteReader& in);

// A number that does not fit 32 bits is refused; octets that only repeat the sign do not count.
std::optional<Tagged<std::int32_t>> asn_decode_int(kernel::ByteReader& in);
std::optional<Tagged<std::uint32_t>> asn_decode_u_int(kernel::ByteReader& in);

// Both give the number of units stored in the destination. A sub-identifier must fit 32 bits.
std::optional<Tagged<std::size_t>> asn_decode_string(kernel::ByteReader& in, std::span<std::uint8_t> destination);
std::optional<Tagged<std::size_t>> asn_decode_oid(kernel::ByteReader& in, std::span<std::uint32_t> destination);

[[nodiscard]] bool asn_encode_header(Space& out, Tag tag, std::uint32_t length);
[[nodiscard]] bool asn_encode_NULL(Space& out, Tag tag);
[[nodiscard]] bool asn_encode_int(Space& out, Tag tag, std::int32_t value);
[[nodiscard]] bool asn_encode_u_int(Space& out, Tag tag, std::uint32_t value);

// The contents may lie further on in the same buffer.
[[nodiscard]] bool asn_encode_string(Space& out, Tag tag, kernel::ByteSpan contents);
[[nodiscard]] bool asn_encode_oid(Space& out, Tag tag, std::span<const std::uint32_t> subids);

// The first two sub-identifiers share one encoded value, which limits what they can be.
bool hasValidFirstArcs(std::span<const std::uint32_t> subids);

}  // namespace snmp
