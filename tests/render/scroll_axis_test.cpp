#include "render/viewer/scroll_axis.h"

#include <gtest/gtest.h>

namespace render {
namespace {

constexpr int LINE = 10;

int after(const ScrollAxis& axis, ui::ScrollCommand command, int from, int slider = 0, int pagePercent = 95) {
    return axis.after({command, slider}, from, LINE, pagePercent);
}

TEST(ScrollAxis, CountsInDividedStepsPastTheFinestRange) {
    const struct {
        int extent, view, divider, lastSlider;
    } cases[]{{20'000, 400, 2, 9'801}, {8'592, 400, 1, 8'193}, {300, 400, 1, 1}, {4'000'000, 800, 488, 8'196}};
    for (const auto [extent, view, divider, lastSlider] : cases) {
        const ScrollAxis axis{extent, view};
        EXPECT_EQ(axis.divider(), divider) << extent;
        EXPECT_EQ(axis.lastSlider(), lastSlider) << extent;
        EXPECT_LT(lastSlider, 65'533) << extent;
    }
}

// However coarse the steps, the end of the document is reached, and never passed.
TEST(ScrollAxis, TheLastStepIsTheEndItself) {
    for (const int extent : {1'000, 8'592, 20'000, 4'000'000, 40'000'000}) {
        const ScrollAxis axis{extent, 800};
        const int end = extent - 800;
        EXPECT_EQ(after(axis, ui::SB_SLIDERPOSITION, 0, 65'533), end) << extent;
        EXPECT_EQ(after(axis, ui::SB_PAGEDOWN, end - 1), end) << extent;
        EXPECT_EQ(axis.clamped(end + 5'000), end) << extent;
        EXPECT_EQ(axis.clamped(end - 1), end - 1) << extent;
        EXPECT_EQ(after(axis, ui::SB_LINEDOWN, end), end) << extent;
        EXPECT_LT(after(axis, ui::SB_LINEUP, end), end) << extent;
    }
}

TEST(ScrollAxis, StepsByLinesAndPages) {
    const ScrollAxis down{10'000, 400};
    EXPECT_EQ(after(down, ui::SB_PAGEDOWN, 0), 380);
    EXPECT_EQ(after(down, ui::SB_PAGEUP, 380), 0);
    EXPECT_EQ(after(down, ui::SB_LINEDOWN, 0), LINE);
    EXPECT_EQ(after(down, ui::SB_LINEUP, 5), 0);
    EXPECT_EQ(after(ScrollAxis{10'000, 600}, ui::SB_PAGEDOWN, 0, 0, 75), 450);
    EXPECT_EQ(after(down, ui::SB_SLIDERPOSITION, 77, 0), 77);
    EXPECT_EQ(after(down, ui::SB_ENDSCROLL, 77, 5), 77);
}

}  // namespace
}  // namespace render
