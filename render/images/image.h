// The form in memory that every picture format is read into: a header, a palette and a block of pixel rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "platform/kernel/fresh_memory.h"
#include "platform/kernel/lookup.h"

namespace images {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The brightest level of one channel.
inline constexpr int FULL_LEVEL = 255;

inline constexpr Rgb BLACK{0, 0, 0};
inline constexpr Rgb WHITE{FULL_LEVEL, FULL_LEVEL, FULL_LEVEL};

using Palette = std::array<Rgb, 256>;

// The depths of pixel rows that index a palette, from the shallowest.
inline constexpr std::array<int, 3> PALETTE_DEPTHS{1, 4, 8};
inline constexpr int TRUE_COLOUR_BITS = 24;
inline constexpr int TRUE_COLOUR_BYTES = 3;
inline constexpr std::int64_t MAX_STRIDE = 65'535;
inline constexpr std::int64_t MAX_BLOCK_SIZE = std::int64_t{1} << 30;

// The bytes that a row takes in a pixel block, where rows are padded to a multiple of four.
constexpr std::int64_t rowStride(int bitsPerPixel, std::int64_t width) {
    return (bitsPerPixel * width + 31) / 32 * 4;
}

// Whether a picture has pixels at all and stays within MAX_STRIDE and MAX_BLOCK_SIZE.
constexpr bool isAcceptableSize(int bitsPerPixel, std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1) return false;
    const std::int64_t stride = rowStride(bitsPerPixel, width);
    return stride <= MAX_STRIDE && height <= MAX_BLOCK_SIZE / stride;
}

constexpr bool isPaletteDepth(int bits) {
    return kernel::findEntry(PALETTE_DEPTHS, bits) != nullptr;
}

// The shallowest palette depth that holds `bits` bits a pixel.
constexpr int paletteDepthFor(int bits) {
    for (const int depth : PALETTE_DEPTHS) {
        if (bits <= depth) return depth;
    }
    return PALETTE_DEPTHS.back();
}

// What a format's header reader hands on to its palette and data readers.
struct ReaderState {
    virtual ~ReaderState() = default;
};

// Consecutive rows of a pixel block, counted from its first row, which is the bottom one of the picture.
struct RowBand {
    int first = 0;
    int count = 0;

    int end() const { return first + count; }
    bool operator==(const RowBand&) const = default;
};

// Which rows of a pixel block a data reader has written to. The others it left as they were. Before a reader writes
// a row for the first time it asks admit(), and it stops when the caller's allowance says no.
class WrittenRows {
public:
    using Allowance = std::function<bool()>;

    void clear(int height, Allowance allowance) {
        rows_.assign(static_cast<std::size_t>(height), false);
        count_ = 0;
        allowance_ = std::move(allowance);
    }
    void mark(int row) {
        if (contains(row)) return;
        rows_[static_cast<std::size_t>(row)] = true;
        ++count_;
    }
    void markAll() {
        rows_.assign(rows_.size(), true);
        count_ = static_cast<int>(rows_.size());
    }
    bool contains(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int count() const { return count_; }
    // A row that was written may be written again. For another the allowance is asked, and what it grants is spent
    // whether or not the row is then written.
    bool admit(int row) const { return contains(row) || !allowance_ || allowance_(); }

    // The bands of written rows, from the bottom up.
    std::vector<RowBand> bands() const {
        std::vector<RowBand> bands;
        for (int row = 0; row < std::ssize(rows_); ++row) {
            if (!contains(row)) continue;
            if (bands.empty() || bands.back().end() != row) bands.push_back({row, 0});
            ++bands.back().count;
        }
        return bands;
    }

private:
    std::vector<bool> rows_;
    int count_ = 0;
    Allowance allowance_;
};

// After a successful header read the size is acceptable and the depth is 1, 4, 8 or 24.
struct ImageHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool isJpeg = false;
    std::unique_ptr<ReaderState> state = nullptr;
    // Asked before the data reader writes each new row; none lets it write every row.
    WrittenRows::Allowance rowAllowance = nullptr;
    // The rows that the data reader reached, which image_read_data clears before it begins.
    WrittenRows written;

    std::size_t stride() const { return static_cast<std::size_t>(rowStride(bitsPerPixel, width)); }
    std::size_t blockSize() const { return stride() * static_cast<std::size_t>(height); }
};

// stride x height bytes, the bottom row first. The leftmost pixel of a byte lies in its high bits, and a
// 24-bit pixel is blue, green, red.
using PixelRows = std::span<std::uint8_t>;

// Zeroed memory of a size that a file asked for. Pages cost nothing until they are written, and the readers
// write no further than their data goes, so a short file that claims to be huge stays cheap. A block of megabytes
// asks for large pages, since a reader that fills it then spends far less time on faults.
class PixelBlock {
public:
    // None when memory is short or the size is above MAX_BLOCK_SIZE.
    static std::optional<PixelBlock> allocate(std::size_t size) {
        if (size > static_cast<std::size_t>(MAX_BLOCK_SIZE)) return std::nullopt;
        PixelBlock block;
        block.bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        if (!block.bytes_) return std::nullopt;
        block.size_ = size;
        kernel::preferLargePages(block.bytes());
        return block;
    }

    PixelRows bytes() { return {bytes_.get(), bytes_ ? size_ : 0}; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), bytes_ ? size_ : 0}; }

    // Keeps the first `size` bytes and gives the rest of the memory back.
    void shrink(std::size_t size) {
        if (size >= size_) return;
        if (auto* kept = static_cast<std::uint8_t*>(std::realloc(bytes_.get(), std::max<std::size_t>(size, 1)))) {
            std::ignore = bytes_.release();
            bytes_.reset(kept);
        }
        size_ = size;
    }
    // The caller frees the memory with std::free.
    PixelRows release() {
        const PixelRows rows = bytes();
        std::ignore = bytes_.release();
        size_ = 0;
        return rows;
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    std::unique_ptr<std::uint8_t, Free> bytes_;
    std::size_t size_ = 0;
};

// The palette index in a column of a row of 1, 4 or 8 bits per pixel.
constexpr std::uint8_t pixelAt(std::span<const std::uint8_t> row, int bitsPerPixel, std::size_t column) {
    const std::size_t bit = column * bitsPerPixel;
    return (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1 << bitsPerPixel) - 1);
}

// Only as many bits of the index are stored as the depth has.
constexpr void setPixel(std::span<std::uint8_t> row, int bitsPerPixel, std::size_t column, unsigned index) {
    const std::size_t bit = column * bitsPerPixel;
    const std::size_t shift = 8 - bitsPerPixel - bit % 8;
    const unsigned mask = ((1u << bitsPerPixel) - 1) << shift;
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

}  // namespace images
