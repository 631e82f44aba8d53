#include "render/paint/icons.h"

#include <map>
#include <mutex>

namespace render {
namespace {

using namespace gfx;

constexpr Colour INK = 0x303840;
constexpr Colour AMBER = 0xF2C14E;
constexpr Colour SKY = 0xBFE0F5;

// Outlined shapes on a grid of 20 by 20, whatever the icon's size.
class Sketch {
public:
    Sketch(PresentationSpace& ps, Size size) : ps_(ps), extent_(size.width) { ps.setLineWidth(1); }

    void polygon(std::initializer_list<Point> corners, Colour fill) {
        std::vector<Point> points;
        for (const Point corner : corners) points.push_back(scaled(corner));
        outlined(fill, [&](Shape shape) { ps_.drawPolygon(points, shape); });
    }
    void box(Rect r, Colour fill) {
        polygon({{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}}, fill);
    }
    void disc(Point centre, int radius, Colour fill) {
        outlined(fill, [&](Shape shape) { ps_.drawCircle(scaled(centre), scaled(radius), shape); });
    }
    void line(Point from, Point to, Colour colour = INK) {
        ps_.setColour(colour);
        ps_.drawLine(scaled(from), scaled(to));
    }
    void sheet() {
        polygon({{3, 1}, {17, 1}, {17, 14}, {12, 19}, {3, 19}}, CLR_WHITE);
        polygon({{12, 19}, {12, 14}, {17, 14}}, CLR_PALEGRAY);
    }
    void landscape(Colour sky, Colour land) {
        box({1, 2, 19, 18}, sky);
        polygon({{1, 2}, {8, 12}, {12, 6}, {15, 9}, {19, 2}}, land);
    }

private:
    static constexpr int GRID = 20;

    int scaled(int length) const { return length * extent_ / GRID; }
    Point scaled(Point point) const { return {scaled(point.x), scaled(point.y)}; }
    void outlined(Colour fill, const auto& draw) {
        ps_.setColour(fill);
        draw(Shape::Fill);
        ps_.setColour(INK);
        draw(Shape::Outline);
    }

    PresentationSpace& ps_;
    int extent_;
};

void drawIcon(Sketch s, InternalIcon icon) {
    using enum InternalIcon;
    switch (icon) {
        case GopherBinary:
            s.sheet();
            s.box({6, 5, 10, 11}, CLR_WHITE);
            return s.line({13, 5}, {13, 11});
        case GopherImage: s.landscape(SKY, CLR_DARKGREEN); return s.disc({15, 14}, 2, AMBER);
        case GopherIndex: s.polygon({{10, 8}, {17, 1}, {19, 3}, {12, 10}}, AMBER); return s.disc({8, 12}, 6, SKY);
        case GopherMenu: return s.polygon({{1, 3}, {19, 3}, {19, 14}, {10, 14}, {8, 17}, {1, 17}}, AMBER);
        case GopherMovie: s.box({1, 3, 19, 17}, CLR_DARKBLUE); return s.polygon({{7, 5}, {15, 10}, {7, 15}}, CLR_WHITE);
        case GopherSound:
            s.polygon({{2, 7}, {6, 7}, {11, 2}, {11, 18}, {6, 13}, {2, 13}}, AMBER);
            s.line({14, 7}, {14, 13});
            return s.line({17, 4}, {17, 16});
        case GopherTelnet:
            s.box({6, 1, 14, 5}, CLR_PALEGRAY);
            s.box({1, 5, 19, 18}, CLR_BLACK);
            s.line({4, 14}, {13, 14}, CLR_GREEN);
            return s.line({4, 10}, {8, 10}, CLR_GREEN);
        case GopherText:
            s.sheet();
            for (const int y : {5, 8, 11}) s.line({6, y}, {13, y});
            return;
        case GopherUnknown: return s.sheet();
        case FtpParentDir: return s.polygon({{7, 2}, {13, 2}, {13, 10}, {18, 10}, {10, 18}, {2, 10}, {7, 10}}, AMBER);
        case BrokenImage:
            s.polygon({{1, 2}, {8, 2}, {6, 8}, {10, 12}, {8, 18}, {1, 18}}, SKY);
            return s.polygon({{11, 2}, {19, 2}, {19, 18}, {11, 18}, {13, 12}, {9, 8}}, CLR_RED);
        case DelayedLoad: return s.landscape(CLR_WHITE, CLR_DARKGRAY);
        case Logo:
            s.disc({10, 10}, 9, CLR_DARKBLUE);
            return s.polygon({{4, 14}, {8, 14}, {10, 8}, {12, 14}, {16, 14}, {10, 2}}, AMBER);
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
