// What layout and painting know of an output device: its units, its fonts and the sizes of its controls. The screen
// counts in pels and a printer in twips. A DevInfo belongs to one thread.
#pragma once

#include <array>
#include <memory>

#include "platform/graphics/presentation_space.h"
#include "render/device/font_choice.h"

namespace render {

inline constexpr int TWIPS_PER_INCH = 1440;

// The fonts of a device, one for each FontFlags value.
class FontEngine {
public:
    virtual ~FontEngine() = default;

    virtual const gfx::FontMetrics& metricsOf(FontFlags flags) = 0;
    virtual void SelectStyleFont(gfx::PresentationSpace& ps, FontFlags flags) = 0;
};

struct Axis {
    int dotsPerInch = gfx::SCREEN_DPI;
    int fontResolution = gfx::SCREEN_DPI;
};

// In pels.
struct ControlMetrics {
    int twoBorders = 0;
    int scrollBarWidth = 0;
    int menuHeight = 0;
    int characterHeight = 0;  // eight dialog units
};

struct Margins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct DevInfo {
    bool isPrinter = false;
    Axis horizontal;
    Axis vertical;
    ControlMetrics controls;
    Margins margins;

    FontSettings fontChoice;
    int fontGeneration = 0;
    std::unique_ptr<FontEngine> fonts;
};

int PointSizeOfStyle(FontFlags flags, const DevInfo& device);
inline int normalPointSize(const DevInfo& device) {
    return PointSizeOfStyle({}, device);
}

// A list bullet is a third of the normal point size high, taken as a length in pels.
inline constexpr int POINT_SIZES_PER_BULLET = 3;
inline int bulletSizePels(const DevInfo& device) {
    return normalPointSize(device) / POINT_SIZES_PER_BULLET;
}

// Between screen pels, twips and the device's own units. All truncate toward zero.
int PelsToDevX(int pels, const DevInfo& device);
int PelsToDevY(int pels, const DevInfo& device);
int TwipsToDevX(int twips, const DevInfo& device);
int TwipsToDevY(int twips, const DevInfo& device);
int DevToPelsX(int length, const DevInfo& device);
int DevToPelsY(int length, const DevInfo& device);
int PelsToTwipsX(int pels, const DevInfo& device);
int PelsToTwipsY(int pels, const DevInfo& device);

}  // namespace render
