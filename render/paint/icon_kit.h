// The one kit that the built-in pictures are drawn with, the page's icons and the browser's tool bar, program icon and
// halt globe alike: one set of inks, and outlined shapes given on a grid that is scaled to the picture. Any thread.
#pragma once

#include <initializer_list>

#include "platform/graphics/presentation_space.h"

namespace render {

namespace ink {
inline constexpr gfx::Colour OUTLINE = 0x26344A;
inline constexpr gfx::Colour PAPER = 0xFFFFFF;
inline constexpr gfx::Colour OCEAN = 0x2F7BD6;
inline constexpr gfx::Colour SKY = 0xBFE0F5;
inline constexpr gfx::Colour LEAF = 0x4DB052;
inline constexpr gfx::Colour GOLD = 0xF7C331;
inline constexpr gfx::Colour BRICK = 0xD9483B;
inline constexpr gfx::Colour STEEL = 0x9AA5B4;
inline constexpr gfx::Colour NIGHT = 0x14203A;
}  // namespace ink

class Sketch {
public:
    static constexpr int ICON_GRID = 20;

    // The grid is the picture's width in the units that the shapes are given in.
    Sketch(gfx::PresentationSpace& ps, gfx::Size size, int grid = ICON_GRID);

    // Filled and outlined; the outline runs on the corners given.
    void polygon(std::initializer_list<gfx::Point> corners, gfx::Colour fill);
    void box(gfx::Rect r, gfx::Colour fill);
    void disc(gfx::Point centre, int radius, gfx::Colour fill);
    void line(gfx::Point from, gfx::Point to, gfx::Colour colour = ink::OUTLINE);
    // Filled without an outline, up to its right and top edges.
    void bar(gfx::Rect r, gfx::Colour colour);
    // Text in the picture's own pels.
    void text(gfx::Point at, std::string_view text, const gfx::FontSpec& font, gfx::Colour colour);

private:
    int scaled(int length) const { return length * extent_ / grid_; }
    gfx::Point scaled(gfx::Point point) const { return {scaled(point.x), scaled(point.y)}; }
    void outlined(gfx::Colour fill, const auto& draw);

    gfx::PresentationSpace& ps_;
    int extent_;
    int grid_;
};

}  // namespace render
