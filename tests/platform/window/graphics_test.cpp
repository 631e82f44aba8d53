#include <gtest/gtest.h>

#include "platform/kernel/sync.h"
#include "platform/window/testing.h"

namespace gfx {
namespace {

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
        EXPECT_FALSE(Bitmap::fromRows({2, 3}, bits, PALETTE, rows));
        auto ps = PresentationSpace::inMemory({4, 4});
        ps.drawBitmap(Rect{0, 0, 4, 4}, bitmap);
        EXPECT_EQ(ps.snapshot().pel({3, 0}), CLR_RED);
        EXPECT_EQ(ps.snapshot().pel({3, 3}), CLR_BLUE);
    }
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
