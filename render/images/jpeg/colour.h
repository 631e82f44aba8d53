// From a row of decoded samples to a row of pixels: Y-Cb-Cr to blue, green and red, each chroma sample repeated for
// the pixels that it covers. Any thread.
#pragma once

#include <cstdint>

#include "render/images/jpeg/idct.h"

namespace images::jpeg {

// `width` pixels of three bytes, blue, green and red.
void convertColourRow(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width, std::uint8_t* out);
// The same one pixel at a time, as convertColourRow gives it bit for bit.
void convertColourRowOneAtATime(const Sample* luma, const Sample* cb, const Sample* cr, int repeat, int width,
                                std::uint8_t* out);
void convertGreyRow(const Sample* luma, int width, std::uint8_t* out);

}  // namespace images::jpeg
