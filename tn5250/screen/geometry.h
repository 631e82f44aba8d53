// Screen sizes and places. Positions count from 0, row by row; rows and columns count from 1, as on the wire.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <span>

namespace tn5250 {

struct Place {
    auto operator<=>(const Place&) const = default;

    int row = 0;
    int column = 0;
};

struct ScreenSize {
    constexpr int positions() const { return rows * columns; }
    constexpr bool contains(int position) const { return position >= 0 && position < positions(); }
    constexpr int at(int row, int column) const { return (row - 1) * columns + column - 1; }
    constexpr int rowOf(int position) const { return position / columns + 1; }
    constexpr int columnOf(int position) const { return position % columns + 1; }
    constexpr Place placeOf(int position) const { return {rowOf(position), columnOf(position)}; }
    constexpr int rowStart(int row) const { return at(row, 1); }
    // Steps past either end come back in at the other.
    constexpr int wrapped(int position) const { return (position % positions() + positions()) % positions(); }

    bool operator==(const ScreenSize&) const = default;

    int rows;
    int columns;
};

inline constexpr ScreenSize STANDARD_SIZE{24, 80};
inline constexpr ScreenSize ALTERNATE_SIZE{27, 132};

// An array that clips: outside its bounds it reads as blank and forgets what is written.
template <class T, int SIZE>
class ClippedArray {
public:
    explicit ClippedArray(T blank = {}) : blank_(blank) { clear(); }

    void clear() { items_.fill(blank_); }
    const T& operator[](int index) const { return holds(index) ? items_[index] : blank_; }
    T& operator[](int index) { return holds(index) ? items_[index] : outside_ = blank_; }

    // The part of [from, to) that exists.
    std::span<T> slice(int from, int to) {
        from = std::clamp(from, 0, SIZE);
        return std::span(items_).subspan(from, std::clamp(to, from, SIZE) - from);
    }
    void fill(int from, int to, const T& value) { std::ranges::fill(slice(from, to), value); }

private:
    static constexpr bool holds(int index) { return index >= 0 && index < SIZE; }

    std::array<T, SIZE> items_;
    T blank_;
    T outside_{};
};

// One entry for each position of the largest screen, and one for the attribute behind a field that ends the screen.
template <class T>
using Plane = ClippedArray<T, ALTERNATE_SIZE.positions() + 1>;

}  // namespace tn5250
