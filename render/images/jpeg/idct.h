// Dequantisation and the Arai-Agui-Nakajima inverse DCT of one 8 x 8 block, in 32-bit fixed point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace images::jpeg {

inline constexpr int BLOCK_SIDE = 8;
inline constexpr int BLOCK_SIZE = BLOCK_SIDE * BLOCK_SIDE;

// Unsigned, so that hostile coefficients wrap round instead of overflowing. Those of a real picture never do.
using Fixed = std::uint32_t;

// Centred on zero and not yet limited to a byte's range.
using Sample = std::int16_t;
// What a sample is centred by.
inline constexpr int LEVEL_SHIFT = 128;

// Prescaled coefficients, column after column, which lets the row pass treat all rows side by side.
using Block = std::array<Fixed, BLOCK_SIZE>;

constexpr Fixed shiftRight(Fixed value, int bits) {
    return static_cast<Fixed>(static_cast<std::int32_t>(value) >> bits);
}

// A quantisation table with the row pass's scale factors folded in.
class QuantisationTable {
public:
    explicit QuantisationTable(std::span<const std::uint8_t, BLOCK_SIZE> zigzagSteps);

    void place(Block& block, int zigzagPosition, Fixed coefficient) const {
        const Entry entry = entries_[zigzagPosition];
        block[entry.place] = shiftRight(coefficient * entry.factor, entry.shift);
    }

private:
    struct Entry {
        Fixed factor;
        std::uint8_t shift;
        std::uint8_t place;
    };

    std::array<Entry, BLOCK_SIZE> entries_;
};

// Writes eight rows of eight samples, each row `stride` samples after the one before, and leaves the block zeroed
// for the next one.
void inverseTransform(Block& block, Sample* samples, std::size_t stride);
// The same one line at a time, as inverseTransform gives it bit for bit.
void inverseTransformLineByLine(Block& block, Sample* samples, std::size_t stride);

}  // namespace images::jpeg
