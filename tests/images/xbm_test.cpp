#include "tests/images/pictures.h"

namespace images {
namespace {

const std::string BITMAP = "#define i_width 16\n#define i_height 2\n#define i_x_hot -1\n";
const std::string PIXMAP = "#define p_width 3\n#define p_height 1\n#define p_chars_per_pixel 1\n";

Picture read(const std::string& text) {
    return readPicture({kernel::asBytes(text)}, ImageFormat::XBitmap);
}

TEST(Xbm, AgreesWithImageMagick) {
    EXPECT_EQ(differenceFromPeer(convert(NOISE + "-monochrome", "XBM"), ImageFormat::XBitmap), 0);
}

TEST(Xbm, ReadsEveryFormOfBitmap) {
    const std::pair<std::string, std::string> cases[]{
        {"static unsigned char i_bits[] = {0x01, 0X80, 0xff, 0x00};", "FF 00 00 00 80 01 00 00"},
        {"char /* a **/ 8bits[] = {1, 0200, -1, 0,};", "FF 00 00 00 80 01 00 00"},
        {"static short i_bits[] = {0x8001, 0x00ff};", "FF 00 00 00 80 01 00 00"},
        {"static char i_bits[] = {0x01};", "00 00 00 00 80 00 00 00"},
    };
    for (const auto& [array, pixels] : cases) {
        const Picture picture = read(BITMAP + array);
        EXPECT_EQ(picture.error, ImageError::Ok) << array;
        EXPECT_EQ(support::toHex(picture.pixels), pixels) << array;
    }
}

TEST(Xbm, ReadsPixmapsWrittenInC) {
    const Picture picture = read(PIXMAP + R"(#define p_ncolors 3
        static char *p_colors[] = {"a", "#ff0000", "b", "#00000000ffff", " ", "#fff"};
        static char *p_pixels[] = {"a b"};)");
    ASSERT_EQ(picture.error, ImageError::Ok);
    EXPECT_EQ(support::toHex(picture.rgb()), "FF 00 00 FF FF FF 00 00 FF");
}

TEST(Xbm, NamesWhatWasExpected) {
    const std::string oneColour = PIXMAP + "#define p_ncolors 1\nchar *c[] = {\"a\", ";
    const std::pair<std::string, int> cases[]{
        {"#define i_height 2 char b[] = {0};", 6},
        {PIXMAP, 6},
        {PIXMAP + "#define p_ncolors 17", 6},
        {"#define 'x' 1", 1300},
        {BITMAP + "static /* open", 1301},
        {BITMAP + "static int", 1302},
        {BITMAP + "char b[4]", 1304},
        {BITMAP + "char b[] = {1, 2, 3, 4, 5};", 1307},
        {BITMAP + "char b[] = {1 2};", 1308},
        {"#define i_width wide", 1309},
        {oneColour + "\"#000\"}; static char *p[] = {\"aab\"};", 1309},
        {BITMAP + "char b[] = {1}", 1310},
        {"#define p_chars_per_pixel 3", 1313},
        {oneColour + "\"red\"};", 1314},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(static_cast<int>(read(text).error), code) << text;
}

}  // namespace
}  // namespace images
