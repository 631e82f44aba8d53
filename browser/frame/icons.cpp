#include "browser/frame/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/graphics/presentation_space.h"

namespace browser {
namespace {

using gfx::Colour;
using gfx::Point;
using gfx::PresentationSpace;
using gfx::Shape;

constexpr Colour INK = 0x26344A;
constexpr Colour PAPER = 0xFFFFFF;
constexpr Colour OCEAN = 0x2F7BD6;
constexpr Colour LEAF = 0x4DB052;
constexpr Colour GOLD = 0xF7C331;
constexpr Colour BRICK = 0xD9483B;
constexpr Colour STEEL = 0x9AA5B4;
constexpr Colour NIGHT = 0x14203A;

constexpr gfx::Size TOOL_ICON_SIZE{20, 20};
constexpr gfx::Size PROGRAM_ICON_SIZE{48, 48};

void polygon(PresentationSpace& ps, Colour fill, std::initializer_list<Point> corners) {
    ps.setColour(fill);
    ps.drawPolygon(corners, Shape::Fill);
    ps.setColour(INK);
    ps.drawPolygon(corners, Shape::Outline);
}

void box(PresentationSpace& ps, Colour fill, const gfx::Rect& rect) {
    ps.fillRect(rect, INK);
    ps.fillRect(rect.grown(-1), fill);
}

void disc(PresentationSpace& ps, Colour fill, Point centre, int radius) {
    ps.setColour(fill);
    ps.drawCircle(centre, radius, Shape::Fill);
    ps.setColour(INK);
    ps.drawCircle(centre, radius, Shape::Outline);
}

void drawBackward(PresentationSpace& ps) {
    polygon(ps, OCEAN, {{1, 10}, {9, 18}, {9, 13}, {18, 13}, {18, 7}, {9, 7}, {9, 2}});
}

void drawForward(PresentationSpace& ps) {
    polygon(ps, OCEAN, {{18, 10}, {10, 18}, {10, 13}, {1, 13}, {1, 7}, {10, 7}, {10, 2}});
}

void drawOpen(PresentationSpace& ps) {
    polygon(ps, GOLD, {{1, 3}, {1, 16}, {7, 16}, {9, 14}, {16, 14}, {16, 3}});
    polygon(ps, PAPER, {{1, 3}, {5, 11}, {19, 11}, {16, 3}});
}

const gfx::FontSpec CAPITAL_FONT{"Times New Roman Bold", 19};
const gfx::FontSpec SMALL_FONT{"Helvetica Bold", 13};

void drawFonts(PresentationSpace& ps) {
    ps.setColour(INK);
    ps.setFont(gfx::Font(CAPITAL_FONT));
    ps.drawText({0, 3}, "A");
    ps.setColour(OCEAN);
    ps.setFont(gfx::Font(SMALL_FONT));
    ps.drawText({12, 3}, "a");
}

void drawColors(PresentationSpace& ps) {
    disc(ps, BRICK, {10, 13}, 5);
    disc(ps, LEAF, {6, 6}, 5);
    disc(ps, OCEAN, {13, 6}, 5);
}

void drawWebMap(PresentationSpace& ps) {
    ps.fillRect({4, 3, 5, 14}, INK);
    ps.fillRect({4, 9, 11, 10}, INK);
    ps.fillRect({4, 3, 11, 4}, INK);
    box(ps, GOLD, {1, 14, 10, 19});
    box(ps, OCEAN, {10, 7, 19, 12});
    box(ps, LEAF, {10, 1, 19, 6});
}

void drawQuickList(PresentationSpace& ps) {
    box(ps, PAPER, {2, 1, 18, 19});
    for (const int y : {4, 9, 14}) {
        ps.fillRect({4, y, 7, y + 3}, BRICK);
        ps.fillRect({9, y + 1, 16, y + 2}, INK);
    }
}

void drawAddToQuickList(PresentationSpace& ps) {
    polygon(ps, BRICK, {{2, 18}, {12, 18}, {12, 2}, {7, 6}, {2, 2}});
    disc(ps, LEAF, {13, 6}, 5);
    ps.fillRect({10, 6, 17, 7}, PAPER);
    ps.fillRect({13, 3, 14, 10}, PAPER);
}

void drawPrint(PresentationSpace& ps) {
    box(ps, PAPER, {5, 12, 15, 19});
    box(ps, STEEL, {1, 5, 19, 13});
    box(ps, PAPER, {5, 1, 15, 8});
    ps.fillRect({7, 4, 13, 5}, STEEL);
    ps.fillRect({15, 9, 17, 11}, LEAF);
}

void drawHome(PresentationSpace& ps) {
    box(ps, PAPER, {4, 1, 17, 11});
    box(ps, GOLD, {8, 1, 13, 8});
    polygon(ps, BRICK, {{1, 10}, {10, 18}, {19, 10}});
}

void drawProgramIcon(PresentationSpace& ps) {
    disc(ps, OCEAN, {24, 24}, 22);
    polygon(ps, LEAF, {{8, 34}, {16, 42}, {22, 40}, {17, 33}, {12, 27}});
    polygon(ps, LEAF, {{33, 8}, {41, 15}, {43, 24}, {36, 21}, {31, 14}});
    polygon(ps, BRICK, {{37, 37}, {20, 28}, {28, 20}});
    polygon(ps, PAPER, {{11, 11}, {20, 28}, {28, 20}});
    disc(ps, GOLD, {24, 24}, 2);
}

// In the order of ToolIcon.
constexpr std::array TOOL_DRAWINGS = {drawBackward, drawForward,   drawOpen,           drawFonts, drawColors,
                                      drawWebMap,   drawQuickList, drawAddToQuickList, drawPrint, drawHome};

// --- The globe is shaded pel by pel, at twice the button's size.

constexpr int GLOBE_PELS = 100;
constexpr double GLOBE_RADIUS = 43;
constexpr int BITS_PER_PEL = 24;

Colour blend(Colour from, Colour to, double part) {
    part = std::clamp(part, 0.0, 1.0);
    Colour mixed = 0;
    for (const int shift : {0, 8, 16}) {
        const double channel = std::lerp(double((from >> shift) & 0xFF), double((to >> shift) & 0xFF), part);
        mixed |= static_cast<Colour>(channel) << shift;
    }
    return mixed;
}

// Above 0 is land. The map repeats every half turn, which is one cycle of the frames.
double elevation(double longitude, double latitude) {
    return std::sin(2 * longitude + latitude) * std::cos(2 * latitude) + 0.6 * std::sin(4 * longitude - 5 * latitude) +
           0.25 * std::cos(8 * longitude + 9 * latitude) - 0.25;
}

// x and y count in radii from the centre.
Colour globeColour(double x, double y, double turn) {
    constexpr double COAST_SHARPNESS = 6;
    constexpr double SHADOW_DEPTH = 0.6;
    const double distance = std::hypot(x, y);
    if (distance >= 1) return NIGHT;
    const double z = std::sqrt(1 - distance * distance);
    const Colour ground = blend(OCEAN, LEAF, COAST_SHARPNESS * elevation(std::atan2(x, z) - turn, std::asin(y)));
    const double light = z + (y - x) / 2;
    const Colour shaded = blend(ground, NIGHT, SHADOW_DEPTH * (1 - light));
    return blend(NIGHT, shaded, (1 - distance) * GLOBE_RADIUS / 2);
}

gfx::Bitmap drawGlobeFrame(int index) {
    static_assert(GLOBE_PELS % 4 == 0, "rows need no padding");
    const double turn = std::numbers::pi * index / GLOBE_FRAME_COUNT;
    const auto inRadii = [](int pel) { return (pel - (GLOBE_PELS - 1) / 2.0) / GLOBE_RADIUS; };
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < GLOBE_PELS; ++y) {
        for (int x = 0; x < GLOBE_PELS; ++x) {
            const Colour colour = globeColour(inRadii(x), inRadii(y), turn);
            for (const int shift : {0, 8, 16}) rows.push_back(static_cast<std::uint8_t>(colour >> shift));
        }
    }
    return gfx::Bitmap::fromRows({GLOBE_PELS, GLOBE_PELS}, BITS_PER_PEL, {}, rows);
}

// A picture of the first paint, which another thread may draw beforehand: whoever wants it first draws it, and
// whoever comes while that goes on waits for it.
class EarlyPicture {
public:
    gfx::Bitmap get(const std::function<gfx::Bitmap()>& draw) {
        std::call_once(drawn_, [&] { picture_ = draw(); });
        return picture_;
    }

private:
    std::once_flag drawn_;
    gfx::Bitmap picture_;
};

struct StartupPictures {
    EarlyPicture program;
    std::array<EarlyPicture, TOOL_DRAWINGS.size()> tools;
    EarlyPicture firstGlobeFrame;
};

StartupPictures& startupPictures() {
    static StartupPictures pictures;
    return pictures;
}

}  // namespace

// The Fonts icon first, whose letters need two faces measured and loaded, then the globe, which is shaded pel by pel.
void drawStartupPictures() {
    toolIcon(ToolIcon::Fonts);
    globeFrame(0);
    programIcon();
    for (std::size_t index = 0; index < TOOL_DRAWINGS.size(); ++index) toolIcon(static_cast<ToolIcon>(index));
}

gfx::Bitmap programIcon() {
    return startupPictures().program.get([] { return gfx::Bitmap::drawn(PROGRAM_ICON_SIZE, drawProgramIcon); });
}

gfx::Bitmap toolIcon(ToolIcon icon) {
    const auto index = static_cast<std::size_t>(icon);
    return startupPictures().tools.at(index).get(
        [index] { return gfx::Bitmap::drawn(TOOL_ICON_SIZE, TOOL_DRAWINGS.at(index)); });
}

gfx::Bitmap globeFrame(int index) {
    if (index != 0) return drawGlobeFrame(index);
    return startupPictures().firstGlobeFrame.get([] { return drawGlobeFrame(0); });
}

}  // namespace browser
