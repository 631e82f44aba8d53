#include "render/images/jpeg/idct.h"

#include <algorithm>

namespace images::jpeg {
namespace {

// The natural (row by row) position of each zigzag position.
constexpr std::array<std::uint8_t, BLOCK_SIZE> NATURAL_ORDER = [] {
    std::array<std::uint8_t, BLOCK_SIZE> order{};
    auto next = order.begin();
    for (int diagonal = 0; diagonal < 2 * BLOCK_SIDE - 1; ++diagonal) {
        for (int along = 0; along <= diagonal; ++along) {
            const int row = diagonal % 2 == 1 ? along : diagonal - along;
            const int column = diagonal - row;
            if (row < BLOCK_SIDE && column < BLOCK_SIDE) *next++ = row * BLOCK_SIDE + column;
        }
    }
    return order;
}();

// The number factor / 2^shift.
struct Ratio {
    Fixed factor;
    std::uint8_t shift;
};

constexpr Fixed operator*(Fixed value, Ratio ratio) {
    return shiftRight(value * ratio.factor, ratio.shift);
}

// 181 for frequency 0, and 256 cos(v pi / 16) for frequency v.
constexpr std::array<Ratio, BLOCK_SIDE> SCALE{
    {{181, 0}, {251, 0}, {473, 1}, {1703, 3}, {181, 0}, {569, 2}, {98, 0}, {50, 0}}};

constexpr Ratio ROOT_TWO{181, 7};
constexpr Ratio ROTATE_SMALL{277, 8};  // 1.082
constexpr Ratio ROTATE_LARGE{669, 8};  // 2.613
constexpr Ratio ROTATE_SHARED{49, 6};  // 0.765

// Each pass has a gain of 2^9. Three bits of the first one's are kept as a fraction.
constexpr int ROW_PASS_SHIFT = 6;
constexpr int COLUMN_PASS_SHIFT = 12;

using Line = std::array<Fixed, BLOCK_SIDE>;

// Inlined so that the compiler can run the eight lines of a pass in vector lanes.
[[gnu::always_inline]] inline Line transformLine(const Line& in) {
    const Fixed sum04 = in[0] + in[4], difference04 = in[0] - in[4];
    const Fixed sum26 = in[2] + in[6];
    const Fixed rotated26 = (in[2] - in[6]) * ROOT_TWO - sum26;
    const Fixed even0 = sum04 + sum26, even1 = difference04 + rotated26;
    const Fixed even2 = difference04 - rotated26, even3 = sum04 - sum26;

    const Fixed sum17 = in[1] + in[7], difference17 = in[1] - in[7];
    const Fixed sum53 = in[5] + in[3], difference53 = in[5] - in[3];
    const Fixed shared = (difference17 - difference53) * ROTATE_SHARED;
    const Fixed odd0 = sum17 + sum53;
    const Fixed odd1 = difference17 * ROTATE_SMALL + shared - odd0;
    const Fixed odd2 = (sum17 - sum53) * ROOT_TWO - odd1;
    const Fixed odd3 = difference53 * ROTATE_LARGE + shared - odd2;

    return {even0 + odd0, even1 + odd1, even2 + odd2, even3 + odd3,
            even3 - odd3, even2 - odd2, even1 - odd1, even0 - odd0};
}

}  // namespace

QuantisationTable::QuantisationTable(std::span<const std::uint8_t, BLOCK_SIZE> zigzagSteps) {
    for (int position = 0; position < BLOCK_SIZE; ++position) {
        const int row = NATURAL_ORDER[position] / BLOCK_SIDE;
        const int column = NATURAL_ORDER[position] % BLOCK_SIDE;
        entries_[position] = {zigzagSteps[position] * SCALE[column].factor, SCALE[column].shift,
                              static_cast<std::uint8_t>(column * BLOCK_SIDE + row)};
    }
}

void inverseTransform(const Block& block, Sample* samples, std::size_t stride) {
    std::array<Line, BLOCK_SIDE> rows;
    for (int row = 0; row < BLOCK_SIDE; ++row) {
        Line line;
        for (int i = 0; i < BLOCK_SIDE; ++i) line[i] = block[i * BLOCK_SIDE + row];
        line = transformLine(line);
        for (int i = 0; i < BLOCK_SIDE; ++i) rows[row][i] = shiftRight(line[i], ROW_PASS_SHIFT);
    }

    std::array<std::array<Sample, BLOCK_SIDE>, BLOCK_SIDE> result;
    for (int column = 0; column < BLOCK_SIDE; ++column) {
        Line line;
        for (int i = 0; i < BLOCK_SIDE; ++i) line[i] = rows[i][column] * SCALE[i];
        line = transformLine(line);
        for (int i = 0; i < BLOCK_SIDE; ++i) result[i][column] = shiftRight(line[i], COLUMN_PASS_SHIFT);
    }

    for (int row = 0; row < BLOCK_SIDE; ++row) std::ranges::copy(result[row], samples + row * stride);
}

}  // namespace images::jpeg
