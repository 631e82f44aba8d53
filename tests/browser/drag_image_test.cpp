#include "browser/dragdrop/drag_drop.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

TEST(DragImage, ALargePictureShrinksToSixtyFourPelsOnItsLongerSide) {
    struct Case {
        gfx::Size picture;
        gfx::Size shown;
    };
    for (const auto [picture, shown] : {Case{{200, 100}, {64, 32}}, Case{{100, 300}, {21, 64}},
                                        Case{{64, 10}, {64, 10}}, Case{{50, 30}, {50, 30}}, Case{{65, 65}, {64, 64}}}) {
        const gfx::Size size = dragImageSize(picture);
        EXPECT_EQ(size.width, shown.width) << picture.width << "x" << picture.height;
        EXPECT_EQ(size.height, shown.height) << picture.width << "x" << picture.height;
    }
}

}  // namespace
}  // namespace browser
