#include "tests/images/pictures.h"

namespace images {
namespace {

struct Bitmap {
    int width = 4, height = 2, bits = 8, compression = 0, planes = 1, headerSize = 40, colours = 2;
    std::string data;

    // The colour table holds red and blue.
    Bytes file(uint32_t base = 0) const {
        Bytes out = fromHex("42 4D 00 00 00 00 00 00 00 00");
        kernel::appendU32le(out, base + 14 + headerSize + 8);
        for (const int field : {headerSize, width, height, planes | bits << 16, compression, 0, 0, 0, colours})
            kernel::appendU32le(out, field);
        out.resize(14 + headerSize);
        kernel::append(out, fromHex("00 00 FF 00 FF 00 00 00 " + data));
        return out;
    }

    Picture read(std::string_view options = "") const { return readPicture({file()}, ImageFormat::Bmp, options); }
};

TEST(Bmp, AgreesWithImageMagick) {
    const std::tuple<std::string, std::string, int> cases[]{
        {"-monochrome", "BMP3", 1},
        {"-colors 16", "BMP3", 4},
        {"-colors 200 -compress None", "BMP3", 8},
        {"-colors 200 -compress RLE", "BMP3", 8},
        {"", "BMP3", 24},
        {"-colors 16", "BMP2", 4},
        {"", "BMP2", 24},
    };
    for (const auto& [arguments, type, bits] : cases) {
        const Bytes file = convert(NOISE + arguments, type);
        EXPECT_EQ(readPicture({file}, ImageFormat::Bmp).header.bitsPerPixel, bits) << type << arguments;
        EXPECT_EQ(differenceFromPeer(file, ImageFormat::Bmp), 0) << type << arguments;
    }
}

TEST(Bmp, ChecksTheHeader) {
    const std::pair<Bitmap, ImageError> cases[]{
        {{.headerSize = 16}, ImageError::Ok},
        {{.headerSize = 42}, ImageError::Ok},
        {{.colours = 100'000, .data = std::string(4000, '1')}, ImageError::Ok},
        {{.headerSize = 41}, ImageError::BmpHeaderSize},
        {{.headerSize = 108}, ImageError::BmpHeaderSize},
        {{.width = 0}, ImageError::BadSize},
        {{.height = -2}, ImageError::BadSize},
        {{.width = 65'533}, ImageError::BadSize},
        {{.width = 65'532, .height = 65'535}, ImageError::BadSize},
        {{.planes = 2}, ImageError::BmpPlanes},
        {{.bits = 16}, ImageError::BmpBitCount},
        {{.compression = 3}, ImageError::BmpCompression},
    };
    for (const auto& [bitmap, error] : cases) EXPECT_EQ(bitmap.read().error, error);
    Bytes cut = Bitmap{}.file();
    cut.resize(53);
    EXPECT_EQ(readPicture({cut}, ImageFormat::Bmp).error, ImageError::CannotRead);
}

TEST(Bmp, DecodesRunsAndClipsThemToTheBlock) {
    const std::pair<Bitmap, std::string> cases[]{
        {{.compression = 1, .data = "00 03 01 02 03 EE 00 00 02 07 00 01 02 09"}, "01 02 03 00 07 07 00 00"},
        {{.compression = 1, .data = "01 05 00 02 02 01 FF 06 00 02 FF FF 09 09"}, "05 00 00 00 00 00 00 06"},
        {{.compression = 1, .data = "00 08 01 02"}, "01 02 00 00 00 00 00 00"},
        {{.bits = 4, .compression = 2, .data = "01 F0 03 12 00 00 01 90 00 05 AB CD EF 00 01 70"},
         "F1 21 00 00 9A BC DE 70"},
    };
    for (const auto& [bitmap, pixels] : cases) EXPECT_EQ(support::toHex(bitmap.read().pixels), pixels);
}

TEST(Bmp, OneBitColoursAreExchangedUnlessAskedNotTo) {
    const Bitmap bitmap{.height = 1, .bits = 1, .data = "A0"};
    EXPECT_EQ(bitmap.read().palette[0], (Rgb{0, 0, 255}));
    EXPECT_EQ(bitmap.read("inv").palette[0], (Rgb{255, 0, 0}));
    EXPECT_EQ(bitmap.read("invb").pixels[0], 0x5F);
}

TEST(Bmp, ChoosesFromAnArray) {
    Bytes file = fromHex("42 41 00 00 00 00 50 00 00 00 00 00 00 00");
    kernel::append(file, Bitmap{.height = 1, .data = "01 01 01 01"}.file(14));
    kernel::append(file, fromHex("42 41 00 00 00 00 00 00 00 00 00 00 00 00"));
    kernel::append(file, Bitmap{.height = 1, .data = "02 02 02 02"}.file(0x50 + 14));
    EXPECT_EQ(readPicture({file}, ImageFormat::Bmp).pixels, Bytes(4, 1));
    EXPECT_EQ(readPicture({file}, ImageFormat::Bmp, "index=1").pixels, Bytes(4, 2));
    EXPECT_EQ(readPicture({file}, ImageFormat::Bmp, "index=5").error, ImageError::BmpIndex);
}

}  // namespace
}  // namespace images
