// Drawing on a window, a bitmap or a printer page. Units are pels, on a printer twips.
// A presentation space belongs to one thread at a time; it is never busy, and drawing on a window that is gone does
// nothing.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colour.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

namespace gfx {

class Device;

inline constexpr int SCREEN_DPI = 96;

// Rounded up, so that multiplying by 0.0254 and truncating gives the dots per inch back.
constexpr int pelsPerMetre(int dotsPerInch) {
    return dotsPerInch * 10000 / 254 + 1;
}

struct DeviceCaps {
    Size size;  // dots; empty for the screen (see ui::systemMetrics)
    int horizontalResolution = pelsPerMetre(SCREEN_DPI);
    int verticalResolution = pelsPerMetre(SCREEN_DPI);
    int horizontalFontResolution = SCREEN_DPI;
    int verticalFontResolution = SCREEN_DPI;
    int bitsPerPel = 24;

    int colourCount() const { return 1 << bitsPerPel; }
};

// The display has 24 bits unless PELORIN_DISPLAY_BITS says 4 or 8.
DeviceCaps screenCaps();

enum class Pattern { Solid, Dense4, Halftone };
enum class Shape { Outline, Fill, OutlineFill };
enum class Relief { Flat, Raised, Sunken };

class PresentationSpace {
public:
    explicit PresentationSpace(std::shared_ptr<Device> device) : device_(std::move(device)) {}

    // Draws into memory, on white; snapshot() gives the result.
    static PresentationSpace inMemory(Size size);

    DeviceCaps caps() const;
    Bitmap snapshot() const;

    void setColour(Colour colour) { attributes_.colour = colour; }
    // With a back colour, text paints its character cells before its characters.
    void setBackColour(std::optional<Colour> colour) { attributes_.backColour = colour; }
    void setPattern(Pattern pattern) { attributes_.pattern = pattern; }
    void setLineWidth(int width) { attributes_.lineWidth = width; }
    void setFont(const Font& font) { attributes_.font = font; }
    void setClip(std::optional<Rect> clip) { attributes_.clip = clip; }
    void reset() { attributes_ = {}; }

    Colour colour() const { return attributes_.colour; }
    const Font& font();

    // Returns the point on the baseline where following text would start.
    Point drawText(Point baseline, std::string_view text);
    void fillRect(const Rect& rect, Colour colour);
    void drawLine(Point from, Point to);
    // These three use the colour, the line width and, for filling, the pattern.
    void drawBox(const Rect& rect, Shape shape);
    void drawCircle(Point centre, int radius, Shape shape);
    void drawPolygon(std::span<const Point> corners, Shape shape);
    // A frame just inside the rectangle. A flat one is all `dark`; a raised one is `light` at the left and the top.
    void drawBorder(const Rect& rect, int thickness, Relief relief, Colour dark = CLR_DARKGRAY,
                    Colour light = CLR_WHITE);
    void drawBitmap(Point corner, const Bitmap& bitmap) { drawBitmap(Rect::at(corner, bitmap.size()), bitmap); }
    void drawBitmap(const Rect& target, const Bitmap& bitmap);

private:
    struct Attributes {
        Colour colour = CLR_BLACK;
        std::optional<Colour> backColour;
        Pattern pattern = Pattern::Solid;
        int lineWidth = 0;  // 0: one dot of the device
        std::optional<Font> font;
        std::optional<Rect> clip;
    };
    class Pen;

    void paint(const std::function<void(Pen&)>& draw);

    std::shared_ptr<Device> device_;
    Attributes attributes_;
};

}  // namespace gfx
