#include "render/images/tiff/directory.h"
#include "tests/images/pictures.h"

namespace images {
namespace {

using enum tiff::TagNumber;
using Tags = std::vector<std::pair<tiff::TagNumber, std::vector<uint32_t>>>;

// An 8-bit grey picture of 1 x 2, unless the tags say otherwise.
Picture read(const Tags& tags, const std::string& strip = "01 02", std::string_view options = "") {
    constexpr uint32_t STRIP_AT = 1000;
    auto directory = tiff::tiffdir_new();
    const Tags defaults{{ImageWidth, {1}}, {ImageLength, {2}}, {BitsPerSample, {8}}, {StripOffsets, {STRIP_AT}}};
    for (const Tags& list : {defaults, tags})
        for (const auto& [number, values] : list) tiffdir_add_long(directory.tags, number, values);
    Bytes file = tiffdir_write(directory);
    file.resize(STRIP_AT);
    kernel::append(file, fromHex(strip));
    return readPicture({file}, ImageFormat::Tiff, options);
}

TEST(Tiff, AgreesWithImageMagick) {
    const std::string lzw = "-compress LZW -define tiff:predictor=1 ";
    const std::string cases[]{
        "-compress None -define tiff:rows-per-strip=5",
        "-compress RLE -define tiff:endian=msb",
        lzw + "-sample 9x9 -resize 150x99",
        "-colorspace Gray -compress LZW -define tiff:predictor=2",
        "-colorspace Gray -depth 4 -compress None",
        "-monochrome -depth 1 -compress RLE -define quantum:polarity=min-is-white",
        lzw + "-colors 200 -depth 8 -type Palette -define tiff:endian=msb",
        lzw + "-alpha Set",
        "-compress RLE -interlace Plane -define tiff:rows-per-strip=5",
        // A grey ground, so that the coded data has runs.
        "-background gray50 -extent 300x40 -compress RLE",
    };
    for (const auto& arguments : cases)
        EXPECT_EQ(differenceFromPeer(convert(NOISE + arguments, "TIFF"), ImageFormat::Tiff), 0) << arguments;
}

TEST(Tiff, ConvertsSamples) {
    const std::tuple<Tags, std::string, std::string> cases[]{
        {{{RowsPerStrip, {0xFFFFFFFF}}}, "01 02", "01 01 01 02 02 02"},
        {{{Orientation, {4}}}, "01 02", "02 02 02 01 01 01"},
        {{{PhotometricInterpretation, {5}}, {SamplesPerPixel, {4}}}, "FF 00 00 00 F0 01 02 20", "00 FF FF 00 DE DD"},
        {{{PhotometricInterpretation, {3}}, {BitsPerSample, {1}}, {ColorMap, {1, 2, 3, 4, 5, 6}}},
         "00 80",
         "01 03 05 02 04 06"},
        {{{Compression, {32773}}}, "80 81 07", "07 07 07 07 07 07"},
        {{{Compression, {32773}}}, "05 07", "07 07 07 00 00 00"},
        {{{Compression, {5}}}, "80 00 40 40", "01 01 01 02 02 02"},  // no end code
    };
    for (const auto& [tags, strip, rgb] : cases) {
        const Picture picture = read(tags, strip);
        ASSERT_EQ(picture.error, ImageError::Ok) << strip;
        EXPECT_EQ(support::toHex(picture.rgb()), rgb);
    }
}

// Else a few bytes could fill every strip of a picture that claims to be huge.
TEST(Tiff, StripsThatShareTheirDataGetItOnce) {
    const Picture shared = read(
        {{ImageLength, {4}}, {RowsPerStrip, {1}}, {Compression, {32773}}, {StripOffsets, {1000, 1000, 1000, 1000}}},
        "FF 07");
    ASSERT_EQ(shared.error, ImageError::Ok);
    EXPECT_EQ(support::toHex(shared.rgb()), "07 07 07 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(shared.header.written.count(), 1);

    // A strip ends where the next begins, wherever the two come in the list.
    const Picture apart = read(
        {{ImageLength, {2}}, {RowsPerStrip, {1}}, {Compression, {32773}}, {StripOffsets, {1001, 1000}}}, "80 FF 07");
    ASSERT_EQ(apart.error, ImageError::Ok);
    EXPECT_EQ(support::toHex(apart.rgb()), "07 07 07 00 00 00");
}

TEST(Tiff, RefusesWhatItCannotShow) {
    const std::pair<Tags, int> cases[]{
        {{{ImageWidth, {0xFFFFFFFF}}}, 6},
        {{{PhotometricInterpretation, {2}}, {SamplesPerPixel, {0x7FFFFFFF}}}, 6},
        {{{ImageLength, {3}}}, 7},
        {{{Compression, {5}}}, 7},
        {{{RowsPerStrip, {0}}}, 803},
        {{{RowsPerStrip, {1}}}, 803},
        {{{Compression, {}}}, 803},
        {{{PhotometricInterpretation, {3}}, {ColorMap, {1, 2, 3}}}, 803},
        {{{BitsPerSample, {16}}, {Compression, {2}}}, 806},
        {{{Compression, {2}}}, 813},
        {{{PhotometricInterpretation, {3}}}, 817},
        {{{Compression, {5}}, {Predictor, {3}}}, 819},
        {{{ImageLength, {301}}, {RowsPerStrip, {1}}}, 820},
        {{{PhotometricInterpretation, {6}}}, 822},
        {{{FillOrder, {2}}}, 824},
        {{{PlanarConfiguration, {2}}}, 825},
        {{{Orientation, {3}}}, 828},
    };
    for (const auto& [tags, code] : cases) EXPECT_EQ(static_cast<int>(read(tags).error), code);
    EXPECT_EQ(read({}, "", "index=1").error, ImageError::TiffIndex);
}

TEST(TiffDirectory, ReadsOddEntries) {
    Bytes file = fromHex(
        "4D 4D 00 2A 00 00 00 08 00 04 "
        "82 98 00 02 FF FF FF FF FF FF FF FF "  // private, and never looked at
        "01 1A 00 0B 00 00 00 01 3F 80 00 00 "  // floating point
        "01 00 00 08 00 00 00 01 FF FE 00 00 "  // signed
        "01 40 00 03 00 00 00 02 00 00 00 3E "  // a map counted in colours
        "00 00 00 00 00 01 00 02 00 03 00 04 00 05 00 06");
    tiff::TiffDirectory directory;
    ASSERT_EQ(tiffdir_read(file, 0, directory), tiff::DirectoryError::Ok);
    EXPECT_EQ(tiffdir_value(*tiffdir_find(directory.tags, ImageWidth)), -2);
    EXPECT_EQ(tiffdir_value_at(*tiffdir_find(directory.tags, ColorMap), 5), 6);
    EXPECT_EQ(tiffdir_value_at(*tiffdir_find(directory.tags, ColorMap), 6), std::nullopt);

    file.pop_back();
    EXPECT_EQ(tiffdir_read(file, 0, directory), tiff::DirectoryError::Corrupt);
    file[9] = 201;
    EXPECT_EQ(tiffdir_read(file, 0, directory), tiff::DirectoryError::TooManyTags);
    file[3] = 43;
    EXPECT_EQ(tiffdir_read(file, 0, directory), tiff::DirectoryError::BadVersion);
}

}  // namespace
}  // namespace images
