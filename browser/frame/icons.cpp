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
#include "render/paint/icon_kit.h"

namespace browser {
namespace {

using gfx::Colour;
using render::Sketch;
using namespace render::ink;

constexpr gfx::Size TOOL_ICON_SIZE{20, 20};
constexpr gfx::Size PROGRAM_ICON_SIZE{48, 48};

// A box with a frame of one pel, up to the rectangle's right and top edges.
void frame(Sketch& s, Colour fill, const gfx::Rect& rect) {
    s.bar(rect, OUTLINE);
    s.bar(rect.grown(-1), fill);
}

void drawBackward(Sketch& s) {
    s.polygon({{1, 10}, {9, 18}, {9, 13}, {18, 13}, {18, 7}, {9, 7}, {9, 2}}, OCEAN);
}

void drawForward(Sketch& s) {
    s.polygon({{18, 10}, {10, 18}, {10, 13}, {1, 13}, {1, 7}, {10, 7}, {10, 2}}, OCEAN);
}

void drawOpen(Sketch& s) {
    s.polygon({{1, 3}, {1, 16}, {7, 16}, {9, 14}, {16, 14}, {16, 3}}, GOLD);
    s.polygon({{1, 3}, {5, 11}, {19, 11}, {16, 3}}, PAPER);
}

const gfx::FontSpec CAPITAL_FONT{"Times New Roman Bold", 19};
const gfx::FontSpec SMALL_FONT{"Helvetica Bold", 13};

void drawFonts(Sketch& s) {
    s.text({0, 3}, "A", CAPITAL_FONT, OUTLINE);
    s.text({12, 3}, "a", SMALL_FONT, OCEAN);
}

void drawColors(Sketch& s) {
    s.disc({10, 13}, 5, BRICK);
    s.disc({6, 6}, 5, LEAF);
    s.disc({13, 6}, 5, OCEAN);
}

void drawWebMap(Sketch& s) {
    s.bar({4, 3, 5, 14}, OUTLINE);
    s.bar({4, 9, 11, 10}, OUTLINE);
    s.bar({4, 3, 11, 4}, OUTLINE);
    frame(s, GOLD, {1, 14, 10, 19});
    frame(s, OCEAN, {10, 7, 19, 12});
    frame(s, LEAF, {10, 1, 19, 6});
}

void drawQuickList(Sketch& s) {
    frame(s, PAPER, {2, 1, 18, 19});
    for (const int y : {4, 9, 14}) {
        s.bar({4, y, 7, y + 3}, BRICK);
        s.bar({9, y + 1, 16, y + 2}, OUTLINE);
    }
}

void drawAddToQuickList(Sketch& s) {
    s.polygon({{2, 18}, {12, 18}, {12, 2}, {7, 6}, {2, 2}}, BRICK);
    s.disc({13, 6}, 5, LEAF);
    s.bar({10, 6, 17, 7}, PAPER);
    s.bar({13, 3, 14, 10}, PAPER);
}

void drawPrint(Sketch& s) {
    frame(s, PAPER, {5, 12, 15, 19});
    frame(s, STEEL, {1, 5, 19, 13});
    frame(s, PAPER, {5, 1, 15, 8});
    s.bar({7, 4, 13, 5}, STEEL);
    s.bar({15, 9, 17, 11}, LEAF);
}

void drawHome(Sketch& s) {
    frame(s, PAPER, {4, 1, 17, 11});
    frame(s, GOLD, {8, 1, 13, 8});
    s.polygon({{1, 10}, {10, 18}, {19, 10}}, BRICK);
}

void drawProgramIcon(Sketch& s) {
    s.disc({24, 24}, 22, OCEAN);
    s.polygon({{8, 34}, {16, 42}, {22, 40}, {17, 33}, {12, 27}}, LEAF);
    s.polygon({{33, 8}, {41, 15}, {43, 24}, {36, 21}, {31, 14}}, LEAF);
    s.polygon({{37, 37}, {20, 28}, {28, 20}}, BRICK);
    s.polygon({{11, 11}, {20, 28}, {28, 20}}, PAPER);
    s.disc({24, 24}, 2, GOLD);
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
    return startupPictures().program.get([] {
        return gfx::Bitmap::drawn(PROGRAM_ICON_SIZE, [](gfx::PresentationSpace& ps) {
            Sketch s(ps, PROGRAM_ICON_SIZE, PROGRAM_ICON_SIZE.width);
            drawProgramIcon(s);
        });
    });
}

gfx::Bitmap toolIcon(ToolIcon icon) {
    const auto index = static_cast<std::size_t>(icon);
    return startupPictures().tools.at(index).get([index] {
        return gfx::Bitmap::drawn(TOOL_ICON_SIZE, [index](gfx::PresentationSpace& ps) {
            Sketch s(ps, TOOL_ICON_SIZE);
            TOOL_DRAWINGS.at(index)(s);
        });
    });
}

gfx::Bitmap globeFrame(int index) {
    if (index != 0) return drawGlobeFrame(index);
    return startupPictures().firstGlobeFrame.get([] { return drawGlobeFrame(0); });
}

}  // namespace browser
