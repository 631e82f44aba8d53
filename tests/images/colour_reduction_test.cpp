#include "render/images/colour_reduction.h"

#include "tests/images/pictures.h"

namespace images {
namespace {

// Reduces a picture of one colour in place.
Bytes reduceFlat(Rgb colour, int width, int height, int bits) {
    const ImageHeader header{width, height, 24};
    Bytes block;
    for (int row = 1; row <= height; ++row) {
        for (int x = 0; x < width; ++x) block.insert(block.end(), {colour.blue, colour.green, colour.red});
        block.resize(row * header.stride(), 0xEE);
    }
    EXPECT_TRUE((bits == 4 ? errdiff_to_vga : errdiff_to_cube)(header, block, block));
    block.resize(rowStride(bits, width) * height);
    return block;
}

TEST(ColourReduction, PaletteColoursStayAsTheyAre) {
    Palette palette;
    errdiff_cube_palette(palette);
    const std::pair<Rgb, uint8_t> cases[]{
        {{100, 100, 100}, 236}, {BLACK, 0}, {WHITE, 223}, {{255, 0, 0}, 192}, {{255, 255, 0}, 220}};
    for (const auto& [colour, index] : cases) {
        EXPECT_EQ(palette[index], colour);
        EXPECT_EQ(reduceFlat(colour, 4, 3, 8), Bytes(12, index));
    }
    errdiff_vga_palette(palette);
    for (int index = 0; index < 16; ++index) EXPECT_EQ(errdiff_nearest_vga(palette[index]), index);
}

// The bottom row goes from left to right and the next one back; each palette has its own weights.
TEST(ColourReduction, ErrorsTravelInASerpentine) {
    EXPECT_EQ(support::toHex(reduceFlat({0, 0, 70}, 3, 2, 4)), "40 40 00 00 04 00 00 00");
    EXPECT_EQ(support::toHex(reduceFlat({30, 30, 100}, 3, 3, 8)), "25 25 05 00 01 25 25 00 25 06 21 00");
}

TEST(ColourReduction, TheCubeKeepsTheAverageColour) {
    Palette palette;
    errdiff_cube_palette(palette);
    double red = 0, blue = 0;
    const Bytes indexes = reduceFlat({200, 20, 120}, 64, 64, 8);
    for (const uint8_t index : indexes) {
        red += palette[index].red;
        blue += palette[index].blue;
    }
    EXPECT_NEAR(red / indexes.size(), 200, 3);
    EXPECT_NEAR(blue / indexes.size(), 120, 3);
}

}  // namespace
}  // namespace images
