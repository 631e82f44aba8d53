#include "render/images/options.h"
#include "tests/images/pictures.h"

namespace images {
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

}  // namespace
}  // namespace images
