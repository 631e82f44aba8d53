#include <gtest/gtest.h>

#include <deque>

#include "browser/print/printing.h"

namespace browser {
namespace {

using render::Bande;
using render::Comp;
using render::RC;
using render::RCKind;

render::DevInfo printer() {
    render::DevInfo device;
    device.isPrinter = true;
    device.horizontal = device.vertical = {300, 300};
    return device;
}

TEST(PrintLayout, MarginsKeepAnInchFromThePaperWithTheUnprintableBorderCounted) {
    // Letter in millimetres; the printer reaches every edge but the left, where it leaves a quarter inch.
    const Paper paper{216, 279, 6, 0, 216, 279};
    const PageMetrics metrics = SetPageMetrics({12000, 15800}, paper);
    EXPECT_EQ(metrics.margins.left, 1440 - 340);
    EXPECT_EQ(metrics.margins.right, 720);
    EXPECT_EQ(metrics.margins.top, 1440);
    EXPECT_EQ(metrics.margins.bottom, 1440);
    EXPECT_EQ(metrics.page.width, 12000 - 1100 - 720);
    EXPECT_EQ(metrics.page.height, 15800 - 2880);

    // A border wider than the margin leaves none.
    const render::Margins none = SetPageMetrics({8000, 8000}, {216, 279, 40, 30, 200, 240}).margins;
    EXPECT_EQ(none.left + none.right + none.top + none.bottom, 0);
}

TEST(PrintLayout, PagesAreCountedUpwards) {
    EXPECT_EQ(pageCount(2 * 13000, 13000), 2);
    EXPECT_EQ(pageCount(2 * 13000 + 1, 13000), 3);
    EXPECT_EQ(pageCount(1, 13000), 1);
    EXPECT_EQ(pageCount(0, 13000), 0);
}

class Cutting : public ::testing::Test {
protected:
    // A Bande of one Comp of the kind, from top to top + height.
    void add(RCKind kind, int top, int height) {
        const int index = static_cast<int>(rcs_.size());
        rcs_.emplace_back().kind = kind;
        layout.rcs = &rcs_;
        Bande& bande = layout.bandes.emplace_back();
        bande.top = top;
        bande.height = height;
        const Comp comp{.rcIndex = index, .height = height};
        bande.comps = layout.comps.add({&comp, 1});
    }

    std::vector<int> topsOn(int top) {
        const PageCut cut = CutPage(layout, top, device);
        std::vector<int> tops;
        tops.reserve(cut.bandes.size() + 1);
        for (const Bande* bande : cut.bandes) tops.push_back(bande->top);
        tops.push_back(-cut.nextTop);
        return tops;
    }

    render::DevInfo device = printer();
    render::Layout layout;

private:
    std::deque<RC> rcs_;
};

TEST_F(Cutting, ATextLineAcrossTheBottomMovesWholeToTheNextPage) {
    layout.view = {10000, 1000};
    add(RCKind::Text, 0, 200);
    add(RCKind::Text, 400, 200);
    add(RCKind::Text, 900, 200);
    add(RCKind::Text, 1200, 200);
    // Each list ends with where the next page starts, negated.
    EXPECT_EQ(topsOn(0), (std::vector{0, 400, -900}));
    EXPECT_EQ(topsOn(900), (std::vector{900, 1200, -1900}));
}

TEST_F(Cutting, ALineThatEndsOnTheBottomStaysSoTwoPageHeightsMakeTwoPages) {
    layout.view = {10000, 1000};
    add(RCKind::Text, 800, 200);
    add(RCKind::Text, 1800, 200);
    EXPECT_EQ(topsOn(0), (std::vector{800, -1000}));
    EXPECT_EQ(topsOn(1000), (std::vector{1800, -2000}));
}

TEST_F(Cutting, APictureTallerThanAPageIsSplitAcrossPages) {
    layout.view = {10000, 1000};
    add(RCKind::Text, 0, 200);
    add(RCKind::Image, 300, 2500);
    add(RCKind::Text, 2900, 200);
    EXPECT_EQ(topsOn(0), (std::vector{0, 300, -1000}));
    EXPECT_EQ(topsOn(1000), (std::vector{300, -2000}));
    EXPECT_EQ(topsOn(2000), (std::vector{300, -2900}));
    EXPECT_EQ(topsOn(2900), (std::vector{2900, -3900}));
}

TEST_F(Cutting, ATextLineTallerThanThePageIsCutRatherThanMovedForEver) {
    layout.view = {10000, 100};
    add(RCKind::Text, 0, 140);
    EXPECT_EQ(topsOn(0), (std::vector{0, -100}));
}

}  // namespace
}  // namespace browser
