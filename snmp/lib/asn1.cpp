#include "snmp/lib/asn1.h"

#include <algorithm>
#include <array>

namespace snmp {
namespace {

using kernel::ByteReader;

constexpr Tag HIGH_TAG_NUMBER = 0x1F;
constexpr std::uint8_t LONG_FORM = 0x80;
constexpr std::uint8_t SIGN_BIT = 0x80;
constexpr unsigned OCTET_BITS = 8;
constexpr std::uint8_t ALL_ONES = 0xFF;
constexpr std::size_t WIDEST_NUMBER = sizeof(std::uint32_t);
constexpr std::uint64_t LARGEST_SUBID = UINT32_MAX;

// A sub-identifier is written in groups of seven bits.
constexpr unsigned GROUP_BITS = 7;
constexpr std::uint8_t GROUP_MASK = 0x7F;
constexpr std::uint8_t MORE_GROUPS = 0x80;

constexpr std::uint32_t LAST_ROOT_ARC = 2;
constexpr std::uint32_t ARCS_PER_ROOT = 40;
// The first two sub-identifiers are written as one.
constexpr std::size_t COMBINED_SUBIDS = 2;
constexpr std::size_t MAX_OID_CONTENTS = 512;

bool isHighForm(Tag tag) {
    return (tag & HIGH_TAG_NUMBER) == HIGH_TAG_NUMBER;
}

std::uint32_t shiftIn(std::uint32_t value, kernel::ByteSpan octets) {
    for (const std::uint8_t octet : octets) value = value << OCTET_BITS | octet;
    return value;
}

// The octets of a number without the leading ones that only repeat its sign, so that a number that fits 32 bits has
// at most four left. An unsigned number has a sign too: a leading zero keeps the high bit of the next octet its own.
kernel::ByteSpan significantOctets(kernel::ByteSpan octets, bool isSigned) {
    while (octets.size() > 1) {
        const bool nextIsNegative = octets[1] & SIGN_BIT;
        const bool repeatsSign =
            octets[0] == 0 ? !isSigned || !nextIsNegative : isSigned && octets[0] == ALL_ONES && nextIsNegative;
        if (!repeatsSign) break;
        octets = octets.subspan(1);
    }
    return octets;
}

// A number wider than its 32 bits is no value of its type, and is refused.
std::optional<std::uint32_t> readNumber(kernel::ByteSpan contents, bool isSigned) {
    const kernel::ByteSpan octets = significantOctets(contents, isSigned);
    if (octets.size() > WIDEST_NUMBER) return std::nullopt;
    const bool negative = isSigned && !octets.empty() && (octets.front() & SIGN_BIT);
    return shiftIn(negative ? ~0U : 0U, octets);
}

std::optional<Tagged<kernel::ByteSpan>> readElement(ByteReader& in) {
    const auto element = asn_decode_header(in);
    if (element) in.skip(element->value.size());
    return element;
}

// A sub-identifier larger than `largest` is refused, not cut.
std::optional<std::uint64_t> readSubid(ByteReader& in, std::uint64_t largest = LARGEST_SUBID) {
    std::uint64_t value = 0;
    while (const auto group = in.u8()) {
        value = value << GROUP_BITS | (*group & GROUP_MASK);
        if (value > largest) return std::nullopt;
        if (!(*group & MORE_GROUPS)) return value;
    }
    return std::nullopt;
}

std::optional<std::size_t> readSubids(ByteReader in, std::span<std::uint32_t> destination) {
    std::size_t count = 0;
    const auto store = [&](std::uint32_t subid) {
        if (count == destination.size()) return false;
        destination[count++] = subid;
        return true;
    };
    if (in.atEnd()) return count;

    // Under the first two roots the second arc is below 40; under the last one it may take all of its 32 bits.
    const auto combined = readSubid(in, std::uint64_t{LAST_ROOT_ARC} * ARCS_PER_ROOT + LARGEST_SUBID);
    if (!combined) return std::nullopt;
    const auto first = static_cast<std::uint32_t>(std::min<std::uint64_t>(*combined / ARCS_PER_ROOT, LAST_ROOT_ARC));
    const auto second = static_cast<std::uint32_t>(*combined - std::uint64_t{first} * ARCS_PER_ROOT);
    const bool isLoneArc = in.atEnd() && second == 0;
    if (!store(first) || (!isLoneArc && !store(second))) return std::nullopt;

    while (!in.atEnd()) {
        const auto subid = readSubid(in);
        if (!subid || !store(static_cast<std::uint32_t>(*subid))) return std::nullopt;
    }
    return count;
}

bool put(Space& out, std::uint8_t octet) {
    if (out.empty()) return false;
    out.front() = octet;
    out = out.subspan(1);
    return true;
}

unsigned twosComplementSize(std::int64_t value) {
    unsigned size = 1;
    for (auto magnitude = value < 0 ? ~value : value; magnitude >= SIGN_BIT; magnitude >>= OCTET_BITS) ++size;
    return size;
}

bool putBigEndian(Space& out, std::int64_t value, unsigned size) {
    while (size-- > 0) {
        if (!put(out, static_cast<std::uint8_t>(value >> size * OCTET_BITS))) return false;
    }
    return true;
}

bool putNumber(Space& out, Tag tag, std::int64_t value) {
    const unsigned size = twosComplementSize(value);
    return asn_encode_header(out, tag, size) && putBigEndian(out, value, size);
}

bool putSubid(Space& out, std::uint64_t subid) {
    unsigned shift = 0;
    while (subid >> shift > GROUP_MASK) shift += GROUP_BITS;
    for (; shift > 0; shift -= GROUP_BITS) {
        if (!put(out, MORE_GROUPS | (subid >> shift & GROUP_MASK))) return false;
    }
    return put(out, subid & GROUP_MASK);
}

bool putSubids(Space& out, std::span<const std::uint32_t> subids) {
    if (subids.empty()) return true;
    const std::uint64_t second = subids.size() > 1 ? subids[1] : 0;
    if (!putSubid(out, std::uint64_t{subids[0]} * ARCS_PER_ROOT + second)) return false;
    for (std::size_t i = COMBINED_SUBIDS; i < subids.size(); ++i) {
        if (!putSubid(out, subids[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<Length> asn_readlen(kernel::ByteSpan lengthOctets) {
    ByteReader in(lengthOctets);
    const auto first = in.u8();
    if (!first || *first == LONG_FORM) return std::nullopt;
    if (*first < LONG_FORM) return Length{*first, 1};
    const auto digits = in.bytes(*first - LONG_FORM);
    if (!digits) return std::nullopt;
    const auto length = readNumber(*digits, false);
    if (!length) return std::nullopt;
    return Length{*length, in.position()};
}

std::optional<std::uint32_t> asn_decode_length(ByteReader& in) {
    const auto length = asn_readlen(in.rest());
    if (!length) return std::nullopt;
    in.skip(length->octets);
    return length->value;
}

std::optional<Tagged<kernel::ByteSpan>> asn_decode_header(ByteReader& in) {
    const auto tag = in.u8();
    if (!tag || isHighForm(*tag)) return std::nullopt;
    const auto length = asn_decode_length(in);
    if (!length || *length > in.remaining()) return std::nullopt;
    return Tagged<kernel::ByteSpan>{*tag, in.rest().first(*length)};
}

std::optional<Tag> asn_decode_NULL(ByteReader& in) {
    const auto tag = in.u8();
    if (!tag || isHighForm(*tag) || in.u8() != 0) return std::nullopt;
    return tag;
}

std::optional<Tagged<std::int32_t>> asn_decode_int(ByteReader& in) {
    const auto element = readElement(in);
    if (!element) return std::nullopt;
    const auto number = readNumber(element->value, true);
    if (!number) return std::nullopt;
    return Tagged<std::int32_t>{element->tag, static_cast<std::int32_t>(*number)};
}

std::optional<Tagged<std::uint32_t>> asn_decode_u_int(ByteReader& in) {
    const auto element = readElement(in);
    if (!element) return std::nullopt;
    const auto number = readNumber(element->value, false);
    if (!number) return std::nullopt;
    return Tagged<std::uint32_t>{element->tag, *number};
}

std::optional<Tagged<std::size_t>> asn_decode_string(ByteReader& in, std::span<std::uint8_t> destination) {
    const auto element = readElement(in);
    if (!element || element->value.size() > destination.size()) return std::nullopt;
    std::ranges::copy(element->value, destination.begin());
    return Tagged<std::size_t>{element->tag, element->value.size()};
}

std::optional<Tagged<std::size_t>> asn_decode_oid(ByteReader& in, std::span<std::uint32_t> destination) {
    const auto element = readElement(in);
    if (!element) return std::nullopt;
    const auto count = readSubids(ByteReader(element->value), destination);
    if (!count) return std::nullopt;
    return Tagged<std::size_t>{element->tag, *count};
}

bool asn_encode_header(Space& out, Tag tag, std::uint32_t length) {
    if (isHighForm(tag) || !put(out, tag)) return false;
    if (length < LONG_FORM) return put(out, length);
    // A long length is written like a signed number, so 200 becomes 82 00 C8.
    const unsigned size = std::min<unsigned>(twosComplementSize(length), sizeof length);
    return put(out, LONG_FORM | size) && putBigEndian(out, length, size);
}

bool asn_encode_NULL(Space& out, Tag tag) {
    return asn_encode_header(out, tag, 0);
}

bool asn_encode_int(Space& out, Tag tag, std::int32_t value) {
    return putNumber(out, tag, value);
}

bool asn_encode_u_int(Space& out, Tag tag, std::uint32_t value) {
    return putNumber(out, tag, value);
}

bool asn_encode_string(Space& out, Tag tag, kernel::ByteSpan contents) {
    if (!asn_encode_header(out, tag, contents.size()) || contents.size() > out.size()) return false;
    std::ranges::copy(contents, out.begin());
    out = out.subspan(contents.size());
    return true;
}

bool asn_encode_oid(Space& out, Tag tag, std::span<const std::uint32_t> subids) {
    std::array<std::uint8_t, MAX_OID_CONTENTS> contents;
    Space unused = contents;
    return hasValidFirstArcs(subids) && putSubids(unused, subids) &&
           asn_encode_string(out, tag, kernel::ByteSpan(contents.data(), unused.data()));
}

bool hasValidFirstArcs(std::span<const std::uint32_t> subids) {
    if (subids.empty() || subids[0] == LAST_ROOT_ARC) return true;
    return subids[0] < LAST_ROOT_ARC && (subids.size() == 1 || subids[1] < ARCS_PER_ROOT);
}

}  // namespace snmp
