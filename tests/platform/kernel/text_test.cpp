#include "platform/kernel/text.h"

#include <gmock/gmock.h>
#include <iconv.h>

#include <climits>

#include "platform/kernel/bytes.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/format.h"

namespace kernel {
namespace {

TEST(Format, FollowsPrintfAndSurvivesAPatternThatDoesNotFit) {
    EXPECT_EQ(format("%5d|%-4s|%03X|%.2s|%c|%%|%*d", -12, std::string("ab"), 10, "xyz", 'q', -3, 7),
              "  -12|ab  |00A|xy|q|%|7  ");
    EXPECT_EQ(format("%lu %02x %d %5.1f", -1, '\xE9', 4'000'000'000u, 1.25001), "4294967295 e9 4000000000   1.3");
    EXPECT_EQ(format("%s %d %s%n 100%", 5, "text"), "5 text  100%");
}

TEST(Text, LinesAndNumbers) {
    EXPECT_THAT(splitLines("a\r\n\nb"), testing::ElementsAre("a", "", "b"));
    EXPECT_THAT(splitWords(" a\t b "), testing::ElementsAre("a", "b"));
    EXPECT_EQ(leadingInt(" +12x"), 12);
    EXPECT_EQ(leadingInt("99999999999999999999999"), INT_MAX);
    EXPECT_EQ(parseNumber<uint8_t>("256"), std::nullopt);
}

TEST(CodePage, AgreesWithIconv) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    std::string utf8(all.size() * 3, '\0');
    char *in = all.data(), *out = utf8.data();
    size_t inLeft = all.size(), outLeft = utf8.size();
    iconv_t converter = iconv_open("UTF-8", "CP850");
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    utf8.resize(utf8.size() - outLeft);

    EXPECT_EQ(cp850ToUtf8(all), utf8);
    EXPECT_EQ(utf8ToCp850(utf8), all);
    EXPECT_EQ(utf8ToCp850("\xE2\x82\xAC\xC3"), "??");
    // The florin sign, a box-drawing character, the dotless i, the double low line and the small square have no
    // counterpart in ISO 8859-1.
    EXPECT_EQ(cp850ToLatin1("a\x1A\x82\x9F\xB0\xD5\xF2\xFE\xFF"), "a \xE9\xAD\xAD\xAD\xAD\xAD\xA0");
}

TEST(ByteReader, AReadThatDoesNotFitTakesNothing) {
    ByteReader in("\x01\x02\x03\x04\x05");
    EXPECT_EQ(in.u16be(), 0x0102);
    EXPECT_EQ(in.u32le(), std::nullopt);
    EXPECT_FALSE(in.skip(SIZE_MAX));
    EXPECT_EQ(in.u16le(), 0x0403);
    EXPECT_EQ(in.remaining(), 1u);
}

}  // namespace
}  // namespace kernel
