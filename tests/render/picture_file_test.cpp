#include "render/paint/picture_file.h"

#include <gtest/gtest.h>

#include "platform/kernel/file.h"
#include "tests/render/recording_front_end.h"

namespace render {
namespace {

using namespace std::string_literals;

// Two pels of one bit each: palette entry 0, which is red, then entry 1, which is blue.
const std::string TWO_PEL_BMP =
    "BM\x24\0\0\0\0\0\0\0\x20\0\0\0"
    "\x0C\0\0\0\x02\0\x01\0\x01\0\x01\0"
    "\0\0\xFF\xFF\0\0"
    "\x40\0\0\0"s;

Picture loadWithSuffix(std::string_view suffix) {
    auto file = kernel::File::createTemporary(testing::TempDir(), "picture", suffix);
    EXPECT_TRUE(file->write(TWO_PEL_BMP) && file->close());
    const Picture picture = LoadImageBitmap(file->path());
    EXPECT_TRUE(kernel::removeFile(file->path()));
    return picture;
}

TEST(PictureFile, AOneBitPictureIsFoundByContentAndKeepsItsColours) {
    RecordingFrontEnd browser;
    const Picture picture = loadWithSuffix(".tmp");
    ASSERT_TRUE(picture) << browser.logged;
    EXPECT_EQ(picture.bitmap.pel({0, 0}), gfx::CLR_RED);
    EXPECT_EQ(picture.bitmap.pel({1, 0}), gfx::CLR_BLUE);
}

TEST(PictureFile, TheExtensionBeatsTheContent) {
    RecordingFrontEnd browser;
    EXPECT_FALSE(loadWithSuffix(".gif"));
    EXPECT_TRUE(browser.logged.ends_with("bad magic number / signiture block")) << browser.logged;
}

}  // namespace
}  // namespace render
