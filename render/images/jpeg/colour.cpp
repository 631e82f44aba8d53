#include "render/images/jpeg/colour.h"

#include <algorithm>
#include <climits>

#include "render/images/image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace images::jpeg {
namespace {

constexpr int LEVEL_SHIFT = 128;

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
    out += x * TRUE_COLOUR_BYTES;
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

#if defined(__SSE2__)

// Sixteen pixels at a time, in 32-bit lanes as the scalar steps are, and limited to a byte by saturation, which
// keeps every result of theirs.
constexpr int LANES = 16;

struct ChromaTerms {
    __m128i blue, green, red;
};

// Four chroma pairs: each term is the product's sum shifted, exactly as one at a time.
ChromaTerms chromaTerms(__m128i cbCr) {
    const __m128i toBlue = _mm_set1_epi32(CB_TO_BLUE);
    const __m128i toGreen = _mm_set1_epi32(CR_TO_GREEN << 16 | CB_TO_GREEN);
    const __m128i toRed = _mm_set1_epi32(CR_TO_RED << 16);
    return {_mm_srai_epi32(_mm_madd_epi16(cbCr, toBlue), COLOUR_SHIFT),
            _mm_srai_epi32(_mm_madd_epi16(cbCr, toGreen), COLOUR_SHIFT),
            _mm_srai_epi32(_mm_madd_epi16(cbCr, toRed), COLOUR_SHIFT)};
}

// Eight values in two halves of four lanes.
struct Halves {
    __m128i low, high;
};

// Eight luma samples widened to 32 bits, with the level shift added.
Halves shiftedLuma(const Sample* luma) {
    const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    const __m128i shift = _mm_set1_epi32(LEVEL_SHIFT);
    return {_mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16), shift),
            _mm_add_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16), shift)};
}

// Eight pixels of one channel: the luma with its chroma term added, or taken away.
__m128i channel(const Halves& luma, __m128i lowTerms, __m128i highTerms, bool subtract) {
    const __m128i low = subtract ? _mm_sub_epi32(luma.low, lowTerms) : _mm_add_epi32(luma.low, lowTerms);
    const __m128i high = subtract ? _mm_sub_epi32(luma.high, highTerms) : _mm_add_epi32(luma.high, highTerms);
    return _mm_packs_epi32(low, high);
}

// Eight pixels whose chroma terms for pixels 0-3 and 4-7 are given.
void eightPixels(const Sample* luma, const ChromaTerms& low, const ChromaTerms& high, __m128i& blue, __m128i& green,
                 __m128i& red) {
    const auto shifted = shiftedLuma(luma);
    blue = channel(shifted, low.blue, high.blue, false);
    green = channel(shifted, low.green, high.green, true);
    red = channel(shifted, low.red, high.red, false);
}

// Each term of four chroma samples for two pixels each: those of the first two samples, then of the last two.
struct DoubledTerms {
    ChromaTerms first, second;
};

DoubledTerms doubled(const ChromaTerms& terms) {
    return {ChromaTerms{_mm_unpacklo_epi32(terms.blue, terms.blue), _mm_unpacklo_epi32(terms.green, terms.green),
                        _mm_unpacklo_epi32(terms.red, terms.red)},
            ChromaTerms{_mm_unpackhi_epi32(terms.blue, terms.blue), _mm_unpackhi_epi32(terms.green, terms.green),
                        _mm_unpackhi_epi32(terms.red, terms.red)}};
}

// Four pixels of four bytes, blue, green, red and a spare, stored as twelve bytes and two more that the pixel after
// them overwrites.
void storeFour(__m128i pixels, std::uint8_t* out) {
    const __m128i threeBytes = _mm_set1_epi64x(0x00FFFFFF);
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(pixels, threeBytes), _mm_andnot_si128(threeBytes, _mm_srli_epi64(pixels, CHAR_BIT)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pairs);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * TRUE_COLOUR_BYTES), _mm_srli_si128(pairs, 8));
}

// Sixteen pixels of each channel, interleaved.
void storeSixteen(__m128i blue, __m128i green, __m128i red, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i blueGreen[2] = {_mm_unpacklo_epi8(blue, green), _mm_unpackhi_epi8(blue, green)};
    const __m128i redSpare[2] = {_mm_unpacklo_epi8(red, zero), _mm_unpackhi_epi8(red, zero)};
    for (int half = 0; half < 2; ++half) {
        storeFour(_mm_unpacklo_epi16(blueGreen[half], redSpare[half]), out);
        storeFour(_mm_unpackhi_epi16(blueGreen[half], redSpare[half]), out + 4 * TRUE_COLOUR_BYTES);
        out += LANES / 2 * TRUE_COLOUR_BYTES;
    }
}

void sixteenPixels(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, std::uint8_t* out) {
    __m128i blue[2], green[2], red[2];
    if (repeat == 1) {
        for (int half = 0; half < 2; ++half) {
            const __m128i cbs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + half * LANES / 2));
            const __m128i crs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + half * LANES / 2));
            eightPixels(luma + half * LANES / 2, chromaTerms(_mm_unpacklo_epi16(cbs, crs)),
                        chromaTerms(_mm_unpackhi_epi16(cbs, crs)), blue[half], green[half], red[half]);
        }
    } else {
        const __m128i cbs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb));
        const __m128i crs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr));
        const DoubledTerms low = doubled(chromaTerms(_mm_unpacklo_epi16(cbs, crs)));
        const DoubledTerms high = doubled(chromaTerms(_mm_unpackhi_epi16(cbs, crs)));
        eightPixels(luma, low.first, low.second, blue[0], green[0], red[0]);
        eightPixels(luma + LANES / 2, high.first, high.second, blue[1], green[1], red[1]);
    }
    storeSixteen(_mm_packus_epi16(blue[0], blue[1]), _mm_packus_epi16(green[0], green[1]),
                 _mm_packus_epi16(red[0], red[1]), out);
}

#endif

}  // namespace

void convertColourRow(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                      std::uint8_t* out) {
    int x = 0;
#if defined(__SSE2__)
    // Wider repeats than two take the scalar steps, as do the last sixteen pixels or fewer, since each store
    // reaches two bytes beyond its pixels.
    if (repeat <= 2) {
        for (; x + LANES < width; x += LANES)
            sixteenPixels(luma + x, cb + x / repeat, cr + x / repeat, repeat, out + x * TRUE_COLOUR_BYTES);
    }
#endif
    convertColourTail(luma, cb, cr, repeat, x, width, out);
}

void convertColourRowOneAtATime(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                                std::uint8_t* out) {
    convertColourTail(luma, cb, cr, repeat, 0, width, out);
}

void convertGreyRow(const Sample* luma, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) out = std::fill_n(out, TRUE_COLOUR_BYTES, toByte(luma[x]));
}

}  // namespace images::jpeg
