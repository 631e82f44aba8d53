#include "render/images/jpeg/idct.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// The vectors never cross a call that is not inlined, so their passing in registers does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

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

// One value of each of the eight lines of a pass, as the vector types of the compiler hold them: the transform is
// written once for a single line and for eight lines side by side.
using Lanes = Fixed __attribute__((vector_size(BLOCK_SIDE * sizeof(Fixed))));
using SignedLanes = std::int32_t __attribute__((vector_size(BLOCK_SIDE * sizeof(Fixed))));
using SampleLanes = Sample __attribute__((vector_size(BLOCK_SIDE * sizeof(Sample))));

using jpeg::shiftRight;

[[gnu::always_inline]] inline Lanes shiftRight(Lanes value, int bits) {
    return reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(value) >> bits);
}

template <typename Value>
[[gnu::always_inline]] inline Value operator*(Value value, Ratio ratio) {
    return shiftRight(value * ratio.factor, ratio.shift);
}

template <typename Value>
using Line = std::array<Value, BLOCK_SIDE>;

[[gnu::always_inline]] inline auto transformLine(const auto& in) {
    using Value = std::remove_cvref_t<decltype(in[0])>;
    const Value sum04 = in[0] + in[4], difference04 = in[0] - in[4];
    const Value sum26 = in[2] + in[6];
    const Value rotated26 = (in[2] - in[6]) * ROOT_TWO - sum26;
    const Value even0 = sum04 + sum26, even1 = difference04 + rotated26;
    const Value even2 = difference04 - rotated26, even3 = sum04 - sum26;

    const Value sum17 = in[1] + in[7], difference17 = in[1] - in[7];
    const Value sum53 = in[5] + in[3], difference53 = in[5] - in[3];
    const Value shared = (difference17 - difference53) * ROTATE_SHARED;
    const Value odd0 = sum17 + sum53;
    const Value odd1 = difference17 * ROTATE_SMALL + shared - odd0;
    const Value odd2 = (sum17 - sum53) * ROOT_TWO - odd1;
    const Value odd3 = difference53 * ROTATE_LARGE + shared - odd2;

    return Line<Value>{even0 + odd0, even1 + odd1, even2 + odd2, even3 + odd3,
                       even3 - odd3, even2 - odd2, even1 - odd1, even0 - odd0};
}

// Lane j of line i becomes lane i of line j.
[[gnu::always_inline]] inline Line<Lanes> transposed(const Line<Lanes>& a) {
    Line<Lanes> pairs, quads, result;
    for (int i = 0; i < BLOCK_SIDE; i += 2) {
        pairs[i] = __builtin_shufflevector(a[i], a[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        pairs[i + 1] = __builtin_shufflevector(a[i], a[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int i = 0; i < BLOCK_SIDE; i += 4) {
        quads[i] = __builtin_shufflevector(pairs[i], pairs[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        quads[i + 1] = __builtin_shufflevector(pairs[i], pairs[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        quads[i + 2] = __builtin_shufflevector(pairs[i + 1], pairs[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        quads[i + 3] = __builtin_shufflevector(pairs[i + 1], pairs[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < BLOCK_SIDE / 2; ++i) {
        result[i] = __builtin_shufflevector(quads[i], quads[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        result[i + 4] = __builtin_shufflevector(quads[i], quads[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
    return result;
}

// The eight lines of each pass side by side. The results are the same as line by line, bit for bit.
[[gnu::always_inline]] inline void transformSideBySide(Block& block, Sample* samples, std::size_t stride) {
    Line<Lanes> columns;
    for (std::size_t i = 0; i < BLOCK_SIDE; ++i) std::memcpy(&columns[i], &block[i * BLOCK_SIDE], sizeof(Lanes));
    const Lanes zero{};
    for (std::size_t i = 0; i < BLOCK_SIDE; ++i) std::memcpy(&block[i * BLOCK_SIDE], &zero, sizeof(Lanes));
    Line<Lanes> rows = transformLine(columns);
    for (Lanes& row : rows) row = shiftRight(row, ROW_PASS_SHIFT);

    rows = transposed(rows);
    for (int i = 0; i < BLOCK_SIDE; ++i) rows[i] = rows[i] * SCALE[i];
    const Line<Lanes> result = transformLine(rows);
    for (int row = 0; row < BLOCK_SIDE; ++row) {
        const SampleLanes narrowed = __builtin_convertvector(shiftRight(result[row], COLUMN_PASS_SHIFT), SampleLanes);
        std::memcpy(samples + row * stride, &narrowed, sizeof narrowed);
    }
}

// Processors with wider vectors take eight lanes in one instruction; the others in two.
[[gnu::target("avx2")]] void transformWide(Block& block, Sample* samples, std::size_t stride) {
    transformSideBySide(block, samples, stride);
}

void transformNarrow(Block& block, Sample* samples, std::size_t stride) {
    transformSideBySide(block, samples, stride);
}

// Chosen before any constructor of the program may have asked the processor.
const auto TRANSFORM = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? transformWide : transformNarrow;
}();

}  // namespace

QuantisationTable::QuantisationTable(std::span<const std::uint8_t, BLOCK_SIZE> zigzagSteps) {
    for (int position = 0; position < BLOCK_SIZE; ++position) {
        const int row = NATURAL_ORDER[position] / BLOCK_SIDE;
        const int column = NATURAL_ORDER[position] % BLOCK_SIDE;
        entries_[position] = {zigzagSteps[position] * SCALE[column].factor, SCALE[column].shift,
                              static_cast<std::uint8_t>(column * BLOCK_SIDE + row)};
    }
}

void inverseTransform(Block& block, Sample* samples, std::size_t stride) {
    TRANSFORM(block, samples, stride);
}

void inverseTransformLineByLine(Block& block, Sample* samples, std::size_t stride) {
    std::array<Line<Fixed>, BLOCK_SIDE> rows;
    for (int row = 0; row < BLOCK_SIDE; ++row) {
        Line<Fixed> line;
        for (int i = 0; i < BLOCK_SIDE; ++i) line[i] = block[i * BLOCK_SIDE + row];
        line = transformLine(line);
        for (int i = 0; i < BLOCK_SIDE; ++i) rows[row][i] = shiftRight(line[i], ROW_PASS_SHIFT);
    }

    std::array<std::array<Sample, BLOCK_SIDE>, BLOCK_SIDE> result;
    for (int column = 0; column < BLOCK_SIDE; ++column) {
        Line<Fixed> line;
        for (int i = 0; i < BLOCK_SIDE; ++i) line[i] = rows[i][column] * SCALE[i];
        line = transformLine(line);
        for (int i = 0; i < BLOCK_SIDE; ++i) result[i][column] = shiftRight(line[i], COLUMN_PASS_SHIFT);
    }

    for (int row = 0; row < BLOCK_SIDE; ++row) std::ranges::copy(result[row], samples + row * stride);
    block.fill(0);
}

}  // namespace images::jpeg
