#include "render/paint/icons.h"

#include <map>
#include <mutex>

#include "render/paint/icon_kit.h"

namespace render {
namespace {

using namespace gfx;
using namespace ink;

// The page's own shapes.
void sheet(Sketch& s) {
    s.polygon({{3, 1}, {17, 1}, {17, 14}, {12, 19}, {3, 19}}, PAPER);
    s.polygon({{12, 19}, {12, 14}, {17, 14}}, CLR_PALEGRAY);
}

void landscape(Sketch& s, Colour sky, Colour land) {
    s.box({1, 2, 19, 18}, sky);
    s.polygon({{1, 2}, {8, 12}, {12, 6}, {15, 9}, {19, 2}}, land);
}

void drawIcon(Sketch s, InternalIcon icon) {
    using enum InternalIcon;
    switch (icon) {
        case GopherBinary:
            sheet(s);
            s.box({6, 5, 10, 11}, PAPER);
            return s.line({13, 5}, {13, 11});
        case GopherImage: landscape(s, SKY, CLR_DARKGREEN); return s.disc({15, 14}, 2, GOLD);
        case GopherIndex: s.polygon({{10, 8}, {17, 1}, {19, 3}, {12, 10}}, GOLD); return s.disc({8, 12}, 6, SKY);
        case GopherMenu: return s.polygon({{1, 3}, {19, 3}, {19, 14}, {10, 14}, {8, 17}, {1, 17}}, GOLD);
        case GopherMovie: s.box({1, 3, 19, 17}, CLR_DARKBLUE); return s.polygon({{7, 5}, {15, 10}, {7, 15}}, PAPER);
        case GopherSound:
            s.polygon({{2, 7}, {6, 7}, {11, 2}, {11, 18}, {6, 13}, {2, 13}}, GOLD);
            s.line({14, 7}, {14, 13});
            return s.line({17, 4}, {17, 16});
        case GopherTelnet:
            s.box({6, 1, 14, 5}, CLR_PALEGRAY);
            s.box({1, 5, 19, 18}, CLR_BLACK);
            s.line({4, 14}, {13, 14}, CLR_GREEN);
            return s.line({4, 10}, {8, 10}, CLR_GREEN);
        case GopherText:
            sheet(s);
            for (const int y : {5, 8, 11}) s.line({6, y}, {13, y});
            return;
        case GopherUnknown: return sheet(s);
        case FtpParentDir: return s.polygon({{7, 2}, {13, 2}, {13, 10}, {18, 10}, {10, 18}, {2, 10}, {7, 10}}, GOLD);
        case BrokenImage:
            s.polygon({{1, 2}, {8, 2}, {6, 8}, {10, 12}, {8, 18}, {1, 18}}, SKY);
            return s.polygon({{11, 2}, {19, 2}, {19, 18}, {11, 18}, {13, 12}, {9, 8}}, CLR_RED);
        case DelayedLoad: return landscape(s, PAPER, CLR_DARKGRAY);
        case Logo:
            s.disc({10, 10}, 9, CLR_DARKBLUE);
            return s.polygon({{4, 14}, {8, 14}, {10, 8}, {12, 14}, {16, 14}, {10, 2}}, GOLD);
        case RedBullet: return s.disc({10, 10}, 5, CLR_RED);
        case LeftArrow: return s.polygon({{1, 10}, {9, 3}, {9, 7}, {19, 7}, {19, 13}, {9, 13}, {9, 17}}, CLR_RED);
        case FtpBlank:
        case None: return;
    }
}

}  // namespace

const Bitmap& internalIcon(InternalIcon icon) {
    static std::mutex mutex;
    static std::map<InternalIcon, Bitmap> InternalIconTable;
    const std::scoped_lock lock(mutex);
    Bitmap& bitmap = InternalIconTable[icon];
    const Size size = internalIconSize(icon);
    if (!bitmap) bitmap = Bitmap::drawn(size, [&](PresentationSpace& ps) { drawIcon({ps, size}, icon); });
    return bitmap;
}

ui::Pointer linkPointer() {
    return ui::SystemPointer::Hand;
}

}  // namespace render
