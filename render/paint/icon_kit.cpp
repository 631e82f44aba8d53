#include "render/paint/icon_kit.h"

#include <vector>

namespace render {

using namespace gfx;

Sketch::Sketch(PresentationSpace& ps, Size size, int grid) : ps_(ps), extent_(size.width), grid_(grid) {
    ps.setLineWidth(1);
}

void Sketch::polygon(std::initializer_list<Point> corners, Colour fill) {
    std::vector<Point> points;
    for (const Point corner : corners) points.push_back(scaled(corner));
    outlined(fill, [&](Shape shape) { ps_.drawPolygon(points, shape); });
}

void Sketch::box(Rect r, Colour fill) {
    polygon({{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}}, fill);
}

void Sketch::disc(Point centre, int radius, Colour fill) {
    outlined(fill, [&](Shape shape) { ps_.drawCircle(scaled(centre), scaled(radius), shape); });
}

void Sketch::line(Point from, Point to, Colour colour) {
    ps_.setColour(colour);
    ps_.drawLine(scaled(from), scaled(to));
}

void Sketch::bar(Rect r, Colour colour) {
    ps_.fillRect({scaled(r.left), scaled(r.bottom), scaled(r.right), scaled(r.top)}, colour);
}

void Sketch::text(Point at, std::string_view text, const FontSpec& font, Colour colour) {
    ps_.setColour(colour);
    ps_.setFont(Font(font));
    ps_.drawText(scaled(at), text);
}

void Sketch::outlined(Colour fill, const auto& draw) {
    ps_.setColour(fill);
    draw(Shape::Fill);
    ps_.setColour(ink::OUTLINE);
    draw(Shape::Outline);
}

}  // namespace render
