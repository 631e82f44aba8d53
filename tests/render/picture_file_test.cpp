#include "render/paint/picture_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <optional>
#include <set>
#include <thread>

#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "render/images/colour_reduction.h"
#include "tests/render/recording_front_end.h"
#include "tests/support/scratch_drive.h"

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
    const std::string path = support::scratchDirectory() + "/picture" + std::string(suffix);
    support::putFile(path, TWO_PEL_BMP);
    PictureBudget budget;
    return LoadImageBitmap(path, budget);
}

TEST(PictureFile, AOneBitPictureIsFoundByContentAndKeepsItsColours) {
    RecordingFrontEnd browser;
    const Picture picture = loadWithSuffix(".tmp");
    ASSERT_TRUE(picture) << browser.logged;
    EXPECT_EQ(picture.bitmap.pel({0, 0}), gfx::CLR_RED);
    EXPECT_EQ(picture.bitmap.pel({1, 0}), gfx::CLR_BLUE);
}

// A GIF of 20000 x 20000 pels, black and white, whose data has two white pels.
const std::string TWO_PELS_OF_MANY =
    "GIF89a\x20\x4E\x20\x4E\0\0\0"
    ",\0\0\0\0\x20\x4E\x20\x4E\0"
    "\x07\x03\x80\x01\x01\0;"s;

TEST(PictureFile, APictureCostsWhatItsDataCarriesWithinThePagesBudget) {
    RecordingFrontEnd browser;
    const std::string path = support::scratchDirectory() + "/many.gif";
    support::putFile(path, TWO_PELS_OF_MANY);
    constexpr std::size_t PAGE = 1 << 20;
    PictureBudget budget(PAGE);
    const Picture picture = LoadImageBitmap(path, budget);
    ASSERT_TRUE(picture) << browser.logged;
    EXPECT_EQ(picture.size, (Size{20000, 20000}));
    EXPECT_EQ(picture.bitmap.pel({1, 19999}), gfx::CLR_WHITE);
    EXPECT_EQ(picture.bitmap.pel({2, 19999}), gfx::CLR_BLACK);
    EXPECT_EQ(picture.bitmap.pel({0, 0}), gfx::CLR_BLACK);
    EXPECT_LT(picture.bitmap.byteCount(), 20000u);
    EXPECT_EQ(budget.left(), PAGE - picture.bitmap.byteCount());

    PictureBudget spent(picture.bitmap.byteCount() - 1);
    EXPECT_FALSE(LoadImageBitmap(path, spent));
    EXPECT_TRUE(browser.logged.ends_with("The pictures of the page leave no room for " + path)) << browser.logged;
    EXPECT_EQ(spent.left(), picture.bitmap.byteCount() - 1);
}

// A claim that began first waits for the others to finish or give way; the others give way to it. Only what the page
// keeps makes a picture fail.
TEST(PictureBudget, APictureThatFitsBesideWhatThePageKeepsIsGranted) {
    using enum PictureBudget::Answer;
    PictureBudget budget(100);
    std::optional<PictureBudget::Claim> first(budget);
    PictureBudget::Claim second(budget);
    ASSERT_EQ(first->take(50), Granted);
    ASSERT_EQ(second.take(30), Granted);
    EXPECT_EQ(second.take(30), GiveWay);
    EXPECT_EQ(second.held(), 30u);

    std::jthread reader([&] {
        EXPECT_EQ(first->take(40), Granted);
        first->keep();
        first.reset();
    });
    second.giveWay(60);
    reader.join();
    EXPECT_EQ(budget.left(), 10u);
    EXPECT_EQ(second.take(60), Refused);
    EXPECT_EQ(second.take(10), Granted);
    EXPECT_EQ(second.hold(4), Granted);
    EXPECT_EQ(budget.left(), 6u);
}

// An RLE8 bitmap of `side` x `side` pels whose every row is filled with runs.
std::string filledRle8(int side) {
    constexpr int LONGEST_RUN = 255;
    std::string data;
    for (int row = 0; row < side; ++row) {
        for (int left = side; left > 0; left -= std::min(left, LONGEST_RUN)) {
            data += static_cast<char>(std::min(left, LONGEST_RUN));
            data += static_cast<char>(1 + row % 2);
        }
        data += "\0\0"s;
    }
    data += "\0\1"s;
    const auto u32 = [](std::uint32_t value) {
        return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    };
    const std::string palette = "\0\0\0\0\0\0\xFF\0\xFF\0\0\0"s;
    const std::string info = u32(40) + u32(side) + u32(side) + "\x01\0\x08\0"s + u32(1) + u32(data.size()) + u32(0) +
                             u32(0) + u32(3) + u32(0);
    const std::size_t offset = 14 + info.size() + palette.size();
    return "BM" + u32(offset + data.size()) + u32(0) + u32(offset) + info + palette + data;
}

// Two pictures read at once, of which each fits the budget alone and both do not: one is shown.
TEST(PictureFile, OfPicturesThatFitOnlyOneAtATimeOneIsShown) {
    RecordingFrontEnd browser;
    constexpr int SIDE = 6000;
    const std::string bitmap = filledRle8(SIDE);
    std::vector<std::string> paths;
    for (const char* name : {"/a.bmp", "/b.bmp"}) {
        paths.push_back(support::scratchDirectory() + name);
        support::putFile(paths.back(), bitmap);
    }
    PictureBudget budget(std::size_t{SIDE} * SIDE * 3 / 2);
    Picture pictures[2];
    std::latch ready(2);
    {
        std::jthread other([&] {
            ready.arrive_and_wait();
            pictures[1] = LoadImageBitmap(paths[1], budget);
        });
        ready.arrive_and_wait();
        pictures[0] = LoadImageBitmap(paths[0], budget);
    }
    ASSERT_NE(bool(pictures[0]), bool(pictures[1])) << browser.logged;
    const Picture& shown = pictures[0] ? pictures[0] : pictures[1];
    EXPECT_EQ(shown.bitmap.pel({0, 0}), gfx::CLR_RED);
    EXPECT_EQ(shown.bitmap.pel({SIDE - 1, 1}), gfx::CLR_BLUE);
    EXPECT_EQ(budget.left(), std::size_t{SIDE} * SIDE / 2);
}

TEST(PictureFile, TheExtensionBeatsTheContent) {
    RecordingFrontEnd browser;
    EXPECT_FALSE(loadWithSuffix(".gif"));
    EXPECT_TRUE(browser.logged.ends_with("bad magic number / signiture block")) << browser.logged;
}

// ImageMagick draws the picture into a file whose name ends in the suffix.
Picture loadConverted(const std::string& arguments, const std::string& type, const std::string& suffix) {
    const std::string path = support::scratchDirectory() + "/picture" + suffix;
    auto process = kernel::Process::start("convert", kernel::splitWords(arguments + " " + type + ":" + path));
    EXPECT_TRUE(process && process->wait() == 0) << arguments;
    PictureBudget budget;
    return LoadImageBitmap(path, budget);
}

int channelsApart(gfx::Colour a, gfx::Colour b) {
    int largest = 0;
    for (const int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

TEST(PictureFile, EveryFormatComesOutUpright) {
    RecordingFrontEnd browser;
    const std::string redOverBlue = "-size 6x3 xc:red -size 6x3 xc:blue -append -depth 8 ";
    const struct {
        std::string type, suffix, arguments;
        gfx::Colour top, bottom;
    } cases[]{
        {"GIF", ".gif", redOverBlue, gfx::CLR_RED, gfx::CLR_BLUE},
        {"BMP3", ".bmp", redOverBlue + "-type TrueColor", gfx::CLR_RED, gfx::CLR_BLUE},
        {"TIFF", ".tif", redOverBlue + "-type TrueColor", gfx::CLR_RED, gfx::CLR_BLUE},
        {"JPEG", ".jpg", redOverBlue + "-quality 100", gfx::CLR_RED, gfx::CLR_BLUE},
        {"XBM", ".xbm", "-size 8x3 xc:white -size 8x3 xc:black -append", gfx::CLR_WHITE, gfx::CLR_BLACK},
    };
    for (const auto& each : cases) {
        const Picture picture = loadConverted(each.arguments, each.type, each.suffix);
        ASSERT_TRUE(picture) << each.type << ": " << browser.logged;
        EXPECT_LE(channelsApart(picture.bitmap.pel({1, picture.size.height - 1}), each.top), 16) << each.type;
        EXPECT_LE(channelsApart(picture.bitmap.pel({1, 0}), each.bottom), 16) << each.type;
    }
}

TEST(PictureFile, TransparentPartsTakeThePageBackground) {
    RecordingFrontEnd browser;
    const Picture picture = loadConverted("-size 4x4 xc:none -size 2x2 xc:red -composite", "GIF", ".gif");
    ASSERT_TRUE(picture) << browser.logged;
    EXPECT_EQ(picture.bitmap.pel({3, 0}), gfx::CLR_PALEGRAY);
    EXPECT_EQ(picture.bitmap.pel({0, 3}), gfx::CLR_RED);
}

TEST(PictureFile, SmallDisplaysGetOnlyTheSharedPalette) {
    RecordingFrontEnd browser;
    using PaletteOf = void (*)(images::Palette&);
    const std::pair<const char*, PaletteOf> displays[]{{"8", images::errdiff_cube_palette},
                                                       {"4", images::errdiff_vga_palette}};
    for (const auto& [bits, fill] : displays) {
        images::Palette palette{};
        fill(palette);
        std::set<gfx::Colour> allowed;
        for (const images::Rgb entry : palette) allowed.insert(entry.red << 16 | entry.green << 8 | entry.blue);

        setenv("PELORIN_DISPLAY_BITS", bits, 1);
        const Picture picture =
            loadConverted("-size 17x17 -seed 1 xc: +noise Random -depth 8 -quality 90", "JPEG", ".jpg");
        unsetenv("PELORIN_DISPLAY_BITS");
        ASSERT_TRUE(picture) << browser.logged;
        int outside = 0;
        for (int y = 0; y < picture.size.height; ++y) {
            for (int x = 0; x < picture.size.width; ++x) outside += !allowed.contains(picture.bitmap.pel({x, y}));
        }
        EXPECT_EQ(outside, 0) << bits << " bits";
    }
}

}  // namespace
}  // namespace render
