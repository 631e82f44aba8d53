// What a TIFF header says about how the picture is stored; the header reader hands it to the data reader.
#pragma once

#include <cstdint>
#include <vector>

#include "render/images/image.h"

namespace images::tiff {

enum class Compression : std::int32_t { None = 1, ModifiedHuffman, Group3Fax, Group4Fax, Lzw, PackBits = 32'773 };
enum class Photometric : std::int32_t { WhiteIsZero, BlackIsZero, Rgb, Palette, TransparencyMask, Separated, YCbCr };
enum class Orientation : std::int32_t { TopRowFirst = 1, BottomRowFirst = 4 };
enum class Planes : std::int32_t { Interleaved = 1, Separate };
enum class Predictor : std::int32_t { None = 1, Horizontal };

inline constexpr int RGB_SAMPLES = 3;
inline constexpr int CMYK_SAMPLES = 4;

struct TiffLayout : ReaderState {
    Palette palette;
    int rowsPerStrip = 0;  // at least 1 and at most the height
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    Compression compression{};
    Photometric photometric{};
    Orientation orientation{};
    Planes planes{};
    Predictor predictor{};
    std::vector<std::uint32_t> stripOffsets;  // plane after plane

    // Planes beyond red, green and blue are not read.
    int planeCount() const { return photometric == Photometric::Rgb && planes == Planes::Separate ? RGB_SAMPLES : 1; }
};

}  // namespace images::tiff
