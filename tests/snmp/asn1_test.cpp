#include "snmp/lib/asn1.h"

#include <gtest/gtest.h>

#include "tests/snmp/fixtures.h"

namespace snmp {
namespace {

using kernel::ByteReader;
using Subids = std::vector<std::uint32_t>;

template <typename Value, typename Argument>
std::string written(bool (*encoder)(Space&, Tag, Value), Tag tag, const Argument& value, std::size_t room = 1024) {
    Bytes buffer(room);
    Space out = buffer;
    return encoder(out, tag, value) ? hexText(kernel::ByteSpan(buffer).first(room - out.size()), " ") : "refused";
}

template <typename Decoder>
auto read(Decoder decoder, const std::string& hex) {
    const Bytes octets = fromHex(hex);
    ByteReader in(octets);
    return decoder(in);
}

std::optional<Subids> readOid(const std::string& hex, std::size_t capacity = 16) {
    Subids subids(capacity);
    const auto count = read([&](ByteReader& in) { return asn_decode_oid(in, subids); }, hex);
    if (!count) return std::nullopt;
    subids.resize(count->value);
    return subids;
}

TEST(Asn1, LongLengthsTakeAtLeastTwoOctets) {
    const std::pair<std::uint32_t, const char*> cases[] = {{127, "04 7f"},
                                                           {128, "04 82 00 80"},
                                                           {32767, "04 82 7f ff"},
                                                           {32768, "04 83 00 80 00"},
                                                           {~0U, "04 84 ff ff ff ff"}};
    for (const auto& [length, hex] : cases) EXPECT_EQ(written(asn_encode_header, 0x04, length), hex);
    EXPECT_EQ(written(asn_encode_header, 0x04, 128, 3), "refused");
    EXPECT_EQ(written(asn_encode_header, 0x1F, 1), "refused");
}

TEST(Asn1, NumbersTakeTheFewestOctets) {
    const std::pair<std::int32_t, const char*> cases[] = {{0, "02 01 00"},       {-1, "02 01 ff"},
                                                          {128, "02 02 00 80"},  {-128, "02 01 80"},
                                                          {-129, "02 02 ff 7f"}, {INT32_MIN, "02 04 80 00 00 00"}};
    for (const auto& [value, hex] : cases) {
        EXPECT_EQ(written(asn_encode_int, 0x02, value), hex);
        EXPECT_EQ(read(asn_decode_int, hex).value().value, value);
    }
    EXPECT_EQ(written(asn_encode_u_int, 0x41, ~0U), "41 05 00 ff ff ff ff");
    EXPECT_EQ(read(asn_decode_u_int, "41 01 ff").value().value, 255U);
}

TEST(Asn1, OddNumbersAreTolerated) {
    EXPECT_EQ(read(asn_decode_int, "02 00").value().value, 0);
    EXPECT_EQ(read(asn_decode_int, "02 85 00 00 00 00 01 07").value().value, 7);
    // Octets that only repeat the sign.
    EXPECT_EQ(read(asn_decode_int, "02 06 ff ff 80 00 00 00").value().value, INT32_MIN);
    EXPECT_EQ(read(asn_decode_int, "02 05 00 7f ff ff ff").value().value, INT32_MAX);
    EXPECT_EQ(read(asn_decode_u_int, "41 05 00 ff ff ff ff").value().value, ~0U);
    EXPECT_EQ(read(asn_decode_u_int, "43 06 00 00 80 00 00 01").value().value, 0x80000001U);
}

// The low 32 bits of a wider number would pass for a value of the type.
TEST(Asn1, NumbersWiderThanTheirTypeAreRefused) {
    for (const char* hex : {"02 09 01 00 00 00 00 00 00 00 00", "02 05 01 00 00 00 05", "02 06 01 00 00 00 00 00",
                            "02 05 00 80 00 00 00", "02 05 ff 7f ff ff ff"}) {
        EXPECT_FALSE(read(asn_decode_int, hex)) << hex;
    }
    for (const char* hex : {"43 05 01 00 00 00 00", "41 06 00 01 00 00 00 07", "42 05 ff ff ff ff ff"}) {
        EXPECT_FALSE(read(asn_decode_u_int, hex)) << hex;
    }
    EXPECT_FALSE(read(asn_decode_int, "02 85 01 00 00 00 01 07")) << "a length of 2^32 + 1";
}

TEST(Asn1, BrokenHeadersAreRefused) {
    for (const char* hex : {"", "02", "02 80 00 00", "1f 00", "02 82 00", "02 02 01", "02 84 ff ff ff ff 01 02 03"}) {
        EXPECT_FALSE(read(asn_decode_int, hex)) << hex;
    }
    EXPECT_FALSE(read(asn_decode_NULL, "05"));
    EXPECT_FALSE(read(asn_decode_NULL, "05 01 00"));
}

TEST(Asn1, ObjectIdentifiers) {
    const std::pair<Subids, const char*> cases[] = {
        {{1, 3, 128, 16384, 0}, "06 07 2b 81 00 81 80 00 00"},
        // The largest numbers that one and two groups hold.
        {{1, 3, 127, 16383}, "06 04 2b 7f ff 7f"},
        {{1, 0, ~0U}, "06 06 28 8f ff ff ff 7f"},
        {{2, 100, 3}, "06 03 81 34 03"},
        {{0}, "06 01 00"},
        {{2}, "06 01 50"},
        {{}, "06 00"},
    };
    for (const auto& [subids, hex] : cases) {
        EXPECT_EQ(written(asn_encode_oid, 0x06, subids), hex);
        EXPECT_EQ(readOid(hex), subids);
    }
    for (const Subids& bad : {Subids{1, 40}, Subids{3, 1}, Subids(514, 1)}) {
        EXPECT_EQ(written(asn_encode_oid, 0x06, bad), "refused");
    }
    EXPECT_FALSE(readOid("06 02 2b 06", 2));
    EXPECT_FALSE(readOid("06 02 2b 81 00")) << "the last sub-identifier runs past the contents";
    EXPECT_EQ(readOid("06 05 90 80 80 80 4f"), (Subids{2, ~0U})) << "the second arc below 2 takes all 32 bits";
    for (const char* hex : {"06 06 2b a0 80 80 80 05", "06 06 2b 90 80 80 80 00", "06 05 90 80 80 80 50"}) {
        EXPECT_FALSE(readOid(hex)) << hex << ": a sub-identifier wider than 32 bits";
    }
}

}  // namespace
}  // namespace snmp
