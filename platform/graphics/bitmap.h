// Immutable pictures. Copies share their pixels, and any thread may make, draw or drop one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/colour.h"
#include "platform/graphics/geometry.h"

namespace gfx {

class PresentationSpace;

// What a letter stands for in Bitmap::fromArt.
struct Ink {
    char letter;
    Colour colour;
};

// Consecutive rows of a picture, counted from its bottom row as the rows of Bitmap::fromRows are.
struct RowBand {
    int first = 0;
    int count = 0;
};

class Bitmap {
public:
    struct Data;

    Bitmap() = default;
    explicit Bitmap(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    // Rows run from the bottom up and are padded to four bytes. A pel has 1, 4 or 8 bits (an index into
    // the palette, leftmost pel in the highest bits) or 24 (blue, green, red). Empty when the rows are too short.
    static Bitmap fromRows(Size size, int bitsPerPel, std::span<const Colour> palette,
                           std::span<const std::uint8_t> rows);
    // The same for a picture of which only some bands of rows are known: `rows` holds those of each band in turn,
    // the lowest band first. Every other pel is entry 0 of the palette, or black at 24 bits. The bitmap costs the
    // memory of the bands alone. Empty when the bands overlap, are out of order or lie outside the picture.
    static Bitmap fromBands(Size size, int bitsPerPel, std::span<const Colour> palette,
                            std::span<const std::uint8_t> rows, std::span<const RowBand> bands);
    // The same, taking over rows that were allocated with std::malloc, which it frees. At 1 and 8 bits the bitmap
    // keeps them where they are, turned top-down in place, so that the picture is never in memory twice; the other
    // depths are copied and the rows are freed at once.
    static Bitmap adoptBands(Size size, int bitsPerPel, std::span<const Colour> palette, std::span<std::uint8_t> rows,
                             std::span<const RowBand> bands);
    static bool keepsAdoptedRows(int bitsPerPel);
    // What the pels of a bitmap of `rows` stored rows cost in memory, as byteCount() gives it.
    static std::size_t costOf(int width, int rows, int bitsPerPel);

    // A picture written as text, top row first, one letter a pel. Letters without an ink are transparent. These inks
    // are built in:  # black   w white   - pale grey   + dark grey   y yellow   Y brown
    //                r g b c p  red, green, blue, cyan, pink;  R G B C P  their dark forms
    static Bitmap fromArt(std::span<const std::string_view> rows, std::span<const Ink> moreInks = {});

    // A picture drawn on a transparent ground with smooth edges, sharp at every display scale.
    static Bitmap drawn(Size size, const std::function<void(PresentationSpace&)>& draw);

    // One of the suite's own PNG or XPM files, named relative to share/.
    static Bitmap fromShare(std::string_view name);

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Bitmap&) const = default;

    Size size() const;
    // What the pels cost in memory.
    std::size_t byteCount() const;
    int width() const { return size().width; }
    int height() const { return size().height; }
    int bitsPerPel() const;
    std::vector<Colour> palette() const;
    // In the layout that fromRows takes.
    std::vector<std::uint8_t> rows() const;
    Colour pel(Point at) const;

    // Keeps the depth and the palette.
    Bitmap stretched(Size size) const;

    const Data* data() const { return data_.get(); }

private:
    std::shared_ptr<const Data> data_;
};

}  // namespace gfx
