#include "tests/images/pictures.h"

namespace images {
namespace {

// No colour table: one bit per pixel, black and white.
const std::string SCREEN = "47 49 46 38 39 61 04 00 01 00 00 00 00 ";
const std::string FOUR_BY_ONE = "2C 00 00 00 00 04 00 01 00 00 ";
const std::string HEADERS = SCREEN + FOUR_BY_ONE;

// With a code size of 7 every code is one byte; 80 clears and 81 ends.
Picture read(const std::string& hex, std::string_view options = "") {
    return readPicture({fromHex(hex), [] { return Rgb{255, 255, 0}; }}, ImageFormat::Gif, options);
}

TEST(Gif, AgreesWithImageMagick) {
    std::vector<std::string> cases{NOISE + "-monochrome", NOISE + "-colors 16", NOISE + "-interlace GIF",
                                   "-size 201x99 -seed 2 xc: +noise Random", "-size 300x300 xc:red"};
    for (int height = 1; height <= 8; ++height)
        cases.push_back("-size 5x" + std::to_string(height) + " -seed 3 xc: +noise Random -interlace GIF");
    for (const auto& arguments : cases)
        EXPECT_EQ(differenceFromPeer(convert(arguments, "GIF"), ImageFormat::Gif), 0) << arguments;
}

TEST(Gif, SurvivesOddData) {
    const std::pair<std::string, int> cases[]{
        {"07 05 80 00 7E 00 7F 00", 0x10},              // values above the depth
        {"09 01 00 01 06 01 10 01 40 01 00 00", 0xE0},  // ten-bit codes in one-byte sub-blocks
        {"07 04 01 80 81 01 00", 0x80},                 // the end right after a clear
        {"07 09 80 01 82", 0xE0},                       // cut short
    };
    for (const auto& [data, firstByte] : cases) {
        const Picture picture = read(HEADERS + data);
        ASSERT_EQ(picture.error, ImageError::Ok) << data;
        EXPECT_EQ(picture.pixels[0], firstByte) << data;
    }
}

TEST(Gif, PaletteHasBackgroundAndFiller) {
    const std::string image = FOUR_BY_ONE + "07 00";
    EXPECT_EQ(read(SCREEN + "21 F9 04 01 00 00 01 00 " + image).palette[1], (Rgb{255, 255, 0}));
    EXPECT_EQ(read(SCREEN + "21 F9 04 08 00 00 01 00 " + image).palette[1], WHITE);
    const Picture threeBits = read("47 49 46 38 37 61 04 00 01 00 02 00 00 " + image);
    EXPECT_EQ(threeBits.palette[7], BLACK);
    EXPECT_EQ(threeBits.palette[8], (Rgb{128, 128, 128}));
}

TEST(Gif, AnImagesOwnColourTableTakesThePlaceOfTheScreens) {
    const std::string red = "FF 00 00 ", blue = "00 00 FF ", grey = "10 20 30 ";
    const std::string pixels = "07 05 80 00 01 02 03 00 ";
    const std::string blackAndWhite = "47 49 46 38 39 61 04 00 01 00 80 00 00 00 00 00 FF FF FF ";
    const struct {
        std::string file;
        int bitsPerPixel;
        std::vector<std::pair<int, Rgb>> entries;
        std::string firstBytes;
        std::string options = "";
    } cases[]{
        {SCREEN + "2C 00 00 00 00 04 00 01 00 80 " + red + blue + pixels,
         1,
         {{0, {255, 0, 0}}, {1, {0, 0, 255}}},
         "50"},
        {blackAndWhite + "2C 00 00 00 00 04 00 01 00 81 " + red + blue + grey + red + pixels,
         4,
         {{0, {255, 0, 0}}, {2, {16, 32, 48}}, {4, {128, 128, 128}}},
         "01 23"},
        // The second image of the file, with a table of its own after one that had another.
        {blackAndWhite + "2C 00 00 00 00 04 00 01 00 80 " + grey + grey + pixels + "2C 00 00 00 00 04 00 01 00 80 " +
             blue + red + pixels,
         1,
         {{0, {0, 0, 255}}, {1, {255, 0, 0}}},
         "50",
         "index=2"},
    };
    for (const auto& each : cases) {
        const Picture picture = read(each.file, each.options);
        ASSERT_EQ(picture.error, ImageError::Ok) << each.file;
        EXPECT_EQ(picture.header.bitsPerPixel, each.bitsPerPixel) << each.file;
        for (const auto& [index, colour] : each.entries) EXPECT_EQ(picture.palette[index], colour) << each.file;
        EXPECT_TRUE(support::toHex(picture.pixels).starts_with(each.firstBytes)) << support::toHex(picture.pixels);
    }
}

TEST(Gif, ChoosesAnImageOrSaysWhyNot) {
    const std::string two = SCREEN + FOUR_BY_ONE + "07 01 3B 00 21 FE 01 2C 00 " + FOUR_BY_ONE + "07 02 00 01 00 3B";
    EXPECT_EQ(read(two, "index=2").pixels[0], 0x40);
    EXPECT_EQ(read(two, "index=3").error, ImageError::GifTerminator);
    EXPECT_EQ(read("47 49 46 38 39 62").error, ImageError::BadMagic);
    EXPECT_EQ(read(SCREEN + FOUR_BY_ONE + "0A").error, ImageError::GifCodeSize);
    EXPECT_EQ(read(SCREEN + "2C 00 00 00 00 00 00 01 00 00").error, ImageError::BadSize);
}

}  // namespace
}  // namespace images
