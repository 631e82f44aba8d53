#include "render/images/jpeg/colour.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "render/images/image.h"

// The vectors never cross a call that is not inlined, so their passing in registers does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace images::jpeg {
namespace {

// In 512ths.
constexpr int CB_TO_BLUE = 887;
constexpr int CB_TO_GREEN = 173;
constexpr int CR_TO_GREEN = 357;
constexpr int CR_TO_RED = 702;
constexpr int COLOUR_SHIFT = 9;

std::uint8_t toByte(int centred) {
    return static_cast<std::uint8_t>(std::clamp(centred + LEVEL_SHIFT, 0, FULL_LEVEL));
}

// The pixels from `x` on, one at a time.
void convertColourTail(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int x, int width,
                       std::uint8_t* out) {
    cb += x / repeat;
    cr += x / repeat;
    out += static_cast<std::ptrdiff_t>(x) * TRUE_COLOUR_BYTES;
    while (x < width) {
        const int blue = (*cb * CB_TO_BLUE) >> COLOUR_SHIFT;
        const int green = (*cb * CB_TO_GREEN + *cr * CR_TO_GREEN) >> COLOUR_SHIFT;
        const int red = (*cr * CR_TO_RED) >> COLOUR_SHIFT;
        for (const int end = std::min((x / repeat + 1) * repeat, width); x < end; ++x) {
            const int y = luma[x];
            *out++ = toByte(y + blue);
            *out++ = toByte(y - green);
            *out++ = toByte(y + red);
        }
        ++cb;
        ++cr;
    }
}

// Sixteen pixels at a time in the compiler's vector types, the even ones and the odd ones each in eight 32-bit
// lanes, as the scalar steps compute.
constexpr int LANES = 16;
constexpr int HALF = LANES / 2;
constexpr int SAMPLE_BITS = 16;

using Wide = std::int32_t __attribute__((vector_size(HALF * sizeof(std::int32_t))));
using Narrow = Sample __attribute__((vector_size(HALF * sizeof(Sample))));
using Pairs = std::uint64_t __attribute__((vector_size(HALF * sizeof(std::uint64_t))));
using UnsignedWide = std::uint32_t __attribute__((vector_size(HALF * sizeof(std::int32_t))));

struct EvenAndOdd {
    Wide even, odd;
};

// Sixteen samples, each pair of them one lane.
[[gnu::always_inline]] inline EvenAndOdd loadPairs(const Sample* samples) {
    Wide both;
    std::memcpy(&both, samples, sizeof both);
    return {(both << SAMPLE_BITS) >> SAMPLE_BITS, both >> SAMPLE_BITS};
}

// Eight samples, each for an even pixel and the odd one after it.
[[gnu::always_inline]] inline Wide loadEight(const Sample* samples) {
    Narrow narrow;
    std::memcpy(&narrow, samples, sizeof narrow);
    return __builtin_convertvector(narrow, Wide);
}

// Limited to a byte as toByte limits it: a comparison gives all ones where it holds.
[[gnu::always_inline]] inline Wide toBytes(Wide centred) {
    const Wide shifted = centred + LEVEL_SHIFT;
    const Wide positive = shifted & ~(shifted >> (sizeof(std::int32_t) * CHAR_BIT - 1));
    const Wide above = positive > FULL_LEVEL;
    return (positive & ~above) | (FULL_LEVEL & above);
}

// Blue, green and red in the low three bytes of each lane.
[[gnu::always_inline]] inline Wide pixels(Wide luma, Wide cb, Wide cr) {
    const Wide blue = (cb * CB_TO_BLUE) >> COLOUR_SHIFT;
    const Wide green = (cb * CB_TO_GREEN + cr * CR_TO_GREEN) >> COLOUR_SHIFT;
    const Wide red = (cr * CR_TO_RED) >> COLOUR_SHIFT;
    return toBytes(luma + blue) | toBytes(luma - green) << CHAR_BIT | toBytes(luma + red) << 2 * CHAR_BIT;
}

// Each pair of pixels goes out as six bytes and two more, which the pixels after them overwrite.
[[gnu::always_inline]] inline void store(Wide even, Wide odd, std::uint8_t* out) {
    const Pairs packed = __builtin_convertvector(reinterpret_cast<UnsignedWide>(even), Pairs) |
                         __builtin_convertvector(reinterpret_cast<UnsignedWide>(odd), Pairs) << 3 * CHAR_BIT;
    std::array<std::uint64_t, HALF> pairs;
    std::memcpy(pairs.data(), &packed, sizeof packed);
    for (std::ptrdiff_t pair = 0; pair < HALF; ++pair)
        std::memcpy(out + pair * 2 * TRUE_COLOUR_BYTES, &pairs[pair], sizeof pairs[0]);
}

[[gnu::always_inline]] inline void sixteenPixels(const Sample* luma, const Sample* cb, const Sample* cr, bool doubled,
                                                 std::uint8_t* out) {
    const EvenAndOdd y = loadPairs(luma);
    if (doubled) {
        const Wide blue = loadEight(cb), red = loadEight(cr);
        return store(pixels(y.even, blue, red), pixels(y.odd, blue, red), out);
    }
    const EvenAndOdd blue = loadPairs(cb), red = loadPairs(cr);
    store(pixels(y.even, blue.even, red.even), pixels(y.odd, blue.odd, red.odd), out);
}

// The last sixteen pixels or fewer take the scalar steps, since each store reaches two bytes beyond its pixels.
[[gnu::always_inline]] inline int convertSideBySide(const Sample* luma, const Sample* cb, const Sample* cr, int repeat,
                                                    int width, std::uint8_t* out) {
    int x = 0;
    if (repeat > 2) return x;
    for (; x + LANES < width; x += LANES)
        sixteenPixels(luma + x, cb + x / repeat, cr + x / repeat, repeat == 2,
                      out + static_cast<std::ptrdiff_t>(x) * TRUE_COLOUR_BYTES);
    return x;
}

// Processors with wider vectors take more lanes in one instruction.
[[gnu::target("avx2")]] int convertWide(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                                        std::uint8_t* out) {
    return convertSideBySide(luma, cb, cr, repeat, width, out);
}

int convertNarrow(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width, std::uint8_t* out) {
    return convertSideBySide(luma, cb, cr, repeat, width, out);
}

// Chosen before any constructor of the program may have asked the processor.
const auto CONVERT = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? convertWide : convertNarrow;
}();

}  // namespace

void convertColourRow(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                      std::uint8_t* out) {
    convertColourTail(luma, cb, cr, repeat, CONVERT(luma, cb, cr, repeat, width, out), width, out);
}

void convertColourRowOneAtATime(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                                std::uint8_t* out) {
    convertColourTail(luma, cb, cr, repeat, 0, width, out);
}

void convertGreyRow(const Sample* luma, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) out = std::fill_n(out, TRUE_COLOUR_BYTES, toByte(luma[x]));
}

}  // namespace images::jpeg
