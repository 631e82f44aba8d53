// Points, sizes and rectangles. The origin is the lower left corner and y grows upwards.
#pragma once

#include <algorithm>

namespace gfx {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The left and bottom edges belong to the rectangle, the right and top edges do not.
struct Rect {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    static constexpr Rect at(Point corner, Size size) {
        return {corner.x, corner.y, corner.x + size.width, corner.y + size.height};
    }

    constexpr int width() const { return right - left; }
    constexpr int height() const { return top - bottom; }
    constexpr Size size() const { return {width(), height()}; }
    constexpr Point corner() const { return {left, bottom}; }
    constexpr Point centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
    constexpr bool empty() const { return right <= left || top <= bottom; }
    constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= bottom && p.y < top; }
    constexpr Rect moved(int dx, int dy) const { return {left + dx, bottom + dy, right + dx, top + dy}; }
    constexpr Rect grown(int by) const { return {left - by, bottom - by, right + by, top + by}; }
    constexpr Rect intersected(const Rect& other) const {
        return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
                std::min(top, other.top)};
    }
    constexpr bool intersects(const Rect& other) const { return !intersected(other).empty(); }
    bool operator==(const Rect&) const = default;
};

}  // namespace gfx
