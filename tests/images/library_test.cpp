#include <optional>

#include "render/images/options.h"
#include "render/images/tiff/directory.h"
#include "tests/images/pictures.h"

namespace images {

void PrintTo(const RowBand& band, std::ostream* out) {
    *out << "rows " << band.first << " to " << band.end() - 1;
}

namespace {

TEST(Library, GuessesByTheLastExtension) {
    EXPECT_EQ(image_guess_format("a.bmp.gif"), ImageFormat::Gif);
    EXPECT_EQ(image_guess_format("C:\\A.Rl8"), ImageFormat::Bmp);
    EXPECT_EQ(image_guess_format("a.jpe"), ImageFormat::Jpeg);
    for (const char* name : {"a.png", "gif", "a.", "a.gi", "a.gif/picture", "a.x\\gif"})
        EXPECT_EQ(image_guess_format(name), std::nullopt) << name;
}

TEST(Library, EachBandOfErrorTextsEndsAtItsLastCode) {
    const std::pair<int, std::string_view> cases[]{
        {8, "can't write file"},
        {9, "jpeg file error"},
        {304, "less bitmaps in file than index requested"},
        {305, "jpeg file error"},
        {828, "Orientation tag must be 1 or 4"},
        {830, "jpeg file error"},
        {1103, "encoded data is corrupt"},
        {1314, "expected #"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(image_error_text(ImageError{code}), text);
}

TEST(Library, OptionsAreWholeWordsInAnyCase) {
    EXPECT_TRUE(image_option_word("INV,\tindex=2", "inv"));
    EXPECT_FALSE(image_option_word("invb", "inv"));
    EXPECT_EQ(indexOption("inv, INDEX=12", 0), 12);
    EXPECT_EQ(indexOption("reindex=2 index=", 1), 1);
}

// Each cut is copied, so that a sanitizer sees a read beyond it.
TEST(Library, ACutFileGivesAnErrorOrAPictureOfTheRightSize) {
    const std::tuple<ImageFormat, std::string, std::string> cases[]{
        {ImageFormat::Bmp, "-colors 100 -compress RLE", "BMP3"},
        {ImageFormat::Gif, "-colors 16 -interlace GIF", "GIF"},
        {ImageFormat::Tiff, "-compress LZW", "TIFF"},
        {ImageFormat::XBitmap, "", "XBM"},
        {ImageFormat::Jpeg, "-sampling-factor 2x2", "JPEG"},
    };
    for (const auto& [format, arguments, type] : cases) {
        const Bytes whole = convert(NOISE + arguments, type);
        for (size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut(whole.begin(), whole.begin() + length);
            const Picture picture = readPicture({cut}, format);
            ASSERT_TRUE(failed(picture.error) || picture.header.height == 17) << type << " cut at " << length;
        }
    }
}

// Into a block whose pages cost nothing until they are written, as the browser reads pictures.
std::pair<ImageError, std::vector<RowBand>> writtenBands(const Bytes& file, ImageFormat format,
                                                         std::optional<int> rowLimit = std::nullopt) {
    ImageHeader header;
    Palette palette;
    ImageError error = image_read_header({file}, format, header, "");
    if (!failed(error)) error = image_read_palette({file}, format, header, palette);
    if (failed(error)) return {error, {}};
    auto block = PixelBlock::allocate(header.blockSize());
    if (!block) return {ImageError::OutOfMemory, {}};
    int granted = 0;
    if (rowLimit) {
        header.rowAllowance = [&granted, limit = *rowLimit] {
            if (granted == limit) return false;
            ++granted;
            return true;
        };
    }
    return {image_read_data({file}, format, header, block->bytes()), header.written.bands()};
}

// One strip of 8-bit grey, 1 x 4.
Bytes fourRowTiff() {
    constexpr std::uint32_t STRIP_AT = 200;
    auto directory = tiff::tiffdir_new();
    using enum tiff::TagNumber;
    const std::pair<tiff::TagNumber, std::uint32_t> tags[]{
        {ImageWidth, 1}, {ImageLength, 4}, {BitsPerSample, 8}, {StripOffsets, STRIP_AT}};
    for (const auto& [number, value] : tags) tiffdir_add_long(directory.tags, number, std::span(&value, 1));
    Bytes file = tiffdir_write(directory);
    file.resize(STRIP_AT);
    kernel::append(file, fromHex("01 02 03 04"));
    return file;
}

std::string repeated(const std::string& hex, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += hex;
    return out;
}

// Headers that claim far more rows than the data carries, and readers held to fewer rows than it carries.
TEST(Library, DecodingGoesNoFurtherThanTheDataOrTheCallersLimit) {
    const std::string gifScreen20000 = "47 49 46 38 39 61 20 4E 20 4E 00 00 00 ";
    // 8 bits a pixel, 1000 x 1000, red and blue.
    const auto bmp = [](const std::string& compression) {
        return "42 4D 00 00 00 00 00 00 00 00 3E 00 00 00 28 00 00 00 E8 03 00 00 E8 03 00 00 01 00 08 00 " +
               compression + " 00 00 00 " + repeated("00 ", 12) + "02 00 00 00 00 00 00 00 00 00 FF 00 FF 00 00 00 ";
    };
    const struct {
        const char* what;
        ImageFormat format;
        std::string file;
        std::vector<RowBand> bands;
        // With a limit below those rows the reader stops, having written these.
        int rowLimit;
        std::vector<RowBand> withinLimit;
    } cases[]{
        {"a JPEG of 21844 x 16384 whose scan ends in its first row of blocks",
         ImageFormat::Jpeg,
         "FF D8 FF DB 00 43 00 " + repeated("01 ", 64) + "FF C0 00 0B 08 40 00 55 54 01 01 11 00 " +
             "FF DA 00 08 01 01 00 00 3F 00 12 34 56 78 9A BC DE F0 FF D9",
         {{16384 - 8, 8}},
         0,
         {}},
        {"a GIF of 20000 x 20000 with two pixels",
         ImageFormat::Gif,
         gifScreen20000 + "2C 00 00 00 00 20 4E 20 4E 00 07 03 80 01 01 00 3B",
         {{19999, 1}},
         0,
         {}},
        {"an interlaced GIF of 4 x 64 with three rows, all in the first pass",
         ImageFormat::Gif,
         "47 49 46 38 39 61 04 00 40 00 00 00 00 2C 00 00 00 00 04 00 40 00 40 07 0E 80 " + repeated("01 ", 12) +
             "81 00 3B",
         {{47, 1}, {55, 1}, {63, 1}},
         2,
         {{55, 1}, {63, 1}}},
        {"a BMP of 1000 x 1000 whose runs jump 765 rows",
         ImageFormat::Bmp,
         bmp("01") + "01 05 " + repeated("00 02 00 FF ", 3) + "01 07 00 01",
         {{0, 1}, {765, 1}},
         1,
         {{0, 1}}},
        {"a BMP of 1000 x 1000 cut in its third row",
         ImageFormat::Bmp,
         bmp("00") + repeated("01 ", 2001),
         {{0, 3}},
         2,
         {{0, 2}}},
        {"an X bitmap of 16 x 30000 with one row",
         ImageFormat::XBitmap,
         support::toHex(kernel::asBytes("#define i_width 16\n#define i_height 30000\nchar i_bits[] = {1, 2};")),
         {{29999, 1}},
         0,
         {}},
        {"a TIFF strip of four rows", ImageFormat::Tiff, support::toHex(fourRowTiff()), {{0, 4}}, 3, {{1, 3}}},
    };
    for (const auto& each : cases) {
        const auto [error, bands] = writtenBands(fromHex(each.file), each.format);
        ASSERT_EQ(error, ImageError::Ok) << each.what;
        EXPECT_EQ(bands, each.bands) << each.what;
        const auto [stopped, within] = writtenBands(fromHex(each.file), each.format, each.rowLimit);
        EXPECT_EQ(stopped, ImageError::OutOfMemory) << each.what;
        EXPECT_EQ(within, each.withinLimit) << each.what;
    }
}

}  // namespace
}  // namespace images
