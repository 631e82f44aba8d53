#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel/sync.h"
#include "platform/window/clipboard.h"
#include "platform/window/testing.h"

namespace gfx {
namespace {

// Bitmap::adoptBands with a copy of the rows in memory of its own.
Bitmap adopted(Size size, int bits, std::span<const Colour> palette, std::span<const std::uint8_t> rows,
               std::span<const RowBand> bands) {
    auto* memory = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(rows.size(), 1)));
    std::ranges::copy(rows, memory);
    return Bitmap::adoptBands(size, bits, palette, {memory, rows.size()}, bands);
}

TEST(Bitmaps, RowsOfEveryDepthRunFromTheBottomUp) {
    constexpr Colour PALETTE[] = {CLR_BLUE, CLR_RED};
    const std::pair<int, std::vector<std::uint8_t>> redLowerRight[] = {
        {1, {0x40, 0, 0, 0, 0, 0, 0, 0}},
        {4, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {8, {0, 1, 0, 0, 0, 0, 0, 0}},
        {24, {255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0}},
    };
    for (const auto& [bits, rows] : redLowerRight) {
        SCOPED_TRACE(bits);
        const Bitmap bitmap = Bitmap::fromRows({2, 2}, bits, PALETTE, rows);
        EXPECT_EQ(bitmap.rows(), rows);
        const RowBand whole[] = {{0, 2}};
        const Bitmap taken = adopted({2, 2}, bits, PALETTE, rows, whole);
        EXPECT_EQ(taken.rows(), rows);
        EXPECT_EQ(taken.byteCount(), Bitmap::costOf(2, 2, bits));
        EXPECT_FALSE(Bitmap::fromRows({2, 3}, bits, PALETTE, rows));
        auto ps = PresentationSpace::inMemory({4, 4});
        ps.drawBitmap(Rect{0, 0, 4, 4}, bitmap);
        EXPECT_EQ(ps.snapshot().pel({3, 0}), CLR_RED);
        EXPECT_EQ(ps.snapshot().pel({3, 3}), CLR_BLUE);
    }
}

// A picture of 2 x 6 pels of which rows 0 and 3 to 4, from the bottom, are known: red, then green over blue.
TEST(Bitmaps, OnlyTheKnownBandsAreStoredAndTheRestIsFilled) {
    constexpr Colour PALETTE[] = {CLR_YELLOW, CLR_RED, CLR_GREEN, CLR_BLUE};
    const std::vector<std::uint8_t> rows = {1, 1, 0, 0, 3, 3, 0, 0, 2, 2, 0, 0};
    const std::vector<RowBand> bands = {{0, 1}, {3, 2}};
    const std::span<const Colour> palette = PALETTE;
    for (const auto make : {&Bitmap::fromBands, &adopted}) {
        const Bitmap bitmap = make({2, 6}, 8, palette, rows, bands);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap.size(), (Size{2, 6}));
        EXPECT_EQ(bitmap.byteCount(), 3 * 4u);
        const std::pair<int, Colour> downTheLeft[] = {{0, CLR_RED},  {1, CLR_YELLOW}, {2, CLR_YELLOW},
                                                      {3, CLR_BLUE}, {4, CLR_GREEN},  {5, CLR_YELLOW}};
        auto ps = PresentationSpace::inMemory({2, 6});
        ps.drawBitmap(Point{0, 0}, bitmap);
        for (const auto& [y, colour] : downTheLeft) {
            EXPECT_EQ(bitmap.pel({0, y}), colour) << y;
            EXPECT_EQ(ps.snapshot().pel({1, y}), colour) << y;
            EXPECT_EQ(bitmap.stretched({4, 12}).pel({3, 2 * y + 1}), colour) << y;
        }
        EXPECT_EQ(bitmap.rows(),
                  (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0}));
        EXPECT_FALSE(make({2, 6}, 8, palette, rows, std::vector<RowBand>{{3, 2}, {0, 1}}));
    }

    // Where no row is known the picture is all fill; true colour fills with black.
    const std::vector<std::uint8_t> red = {0, 0, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(Bitmap::fromBands({2, 6}, 8, PALETTE, {}, {}).pel({1, 3}), CLR_YELLOW);
    EXPECT_EQ(Bitmap::fromBands({2, 6}, 24, {}, red, std::vector<RowBand>{{5, 1}}).pel({0, 4}), CLR_BLACK);
    EXPECT_EQ(Bitmap::fromBands({2, 6}, 24, {}, red, std::vector<RowBand>{{5, 1}}).pel({0, 5}), CLR_RED);

    const std::vector<RowBand> wrong[] = {{{3, 2}, {0, 1}}, {{0, 2}, {1, 1}}, {{5, 2}}, {{-1, 1}}, {{0, 4}}};
    for (const auto& each : wrong) EXPECT_FALSE(Bitmap::fromBands({2, 6}, 8, PALETTE, rows, each));
}

TEST(Bitmaps, APartialPictureThatClaimsTooMuchGoesToTheClipboardSmaller) {
    ui::testing::start();
    constexpr Colour PALETTE[] = {CLR_YELLOW, CLR_RED};
    const std::vector<std::uint8_t> red(20'000, 1);
    const RowBand top[] = {{19'999, 1}};
    ui::setClipboardBitmap(Bitmap::fromBands({20'000, 20'000}, 8, PALETTE, red, top));
    const Bitmap copied = ui::clipboardBitmap();
    EXPECT_EQ(copied.width(), copied.height());
    EXPECT_LE(copied.width() * copied.height() * 4, 64 << 20);
    EXPECT_EQ(copied.pel({0, copied.height() - 1}), CLR_RED);
    EXPECT_EQ(copied.pel({0, 0}), CLR_YELLOW);
}

TEST(Fonts, TextIsDrawnAtTheWidthsThatAnotherThreadMeasured) {
    ui::testing::start();
    const FontSpec definition{"Times New Roman Italic", 15};
    const std::string_view text = "AVA To\x82 fi";
    std::vector<int> starts;
    kernel::Thread([&](std::stop_token) {
        for (size_t i = 0; i < text.size(); ++i) starts.push_back(Font(definition).width(text.substr(0, i)));
    }).join();

    auto whole = PresentationSpace::inMemory({100, 20});
    auto pieces = PresentationSpace::inMemory({100, 20});
    const auto blank = whole.snapshot().rows();
    whole.setFont(Font(definition));
    pieces.setFont(Font(definition));
    whole.drawText({0, 5}, text);
    for (size_t i = 0; i < text.size(); ++i) pieces.drawText({starts[i], 5}, text.substr(i, 1));
    EXPECT_NE(whole.snapshot().rows(), blank);
    EXPECT_EQ(whole.snapshot().rows(), pieces.snapshot().rows());
}

TEST(Fonts, AFaceIsMeasuredOnceForEveryThreadThatWantsItAtOnce) {
    ui::testing::start();
    const FontSpec definition{"Courier Bold", 17};
    std::vector<const Font::Face*> faces(4);
    std::vector<int> widths(faces.size());
    {
        std::vector<kernel::Thread> threads;
        for (size_t i = 0; i < faces.size(); ++i) {
            threads.emplace_back([&, i](std::stop_token) {
                const Font font(definition);
                faces[i] = &font.face();
                widths[i] = font.width("Wide");
            });
        }
        for (kernel::Thread& thread : threads) thread.join();
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i], &Font(definition).face());
        EXPECT_EQ(widths[i], 4 * Font(definition).advance('W'));
    }
    EXPECT_GT(widths[0], 0);
}

TEST(Devices, ResolutionsSurviveTruncation) {
    for (int dpi : {96, 300}) EXPECT_EQ(static_cast<int>(pelsPerMetre(dpi) * 0.0254), dpi);
}

}  // namespace
}  // namespace gfx
