// Reduces 24-bit pictures by error diffusion to the fixed palette of a 16- or 256-colour display, so that all
// pictures of a page share their colours. Any thread may call it.
#pragma once

#include <cstdint>
#include <span>

#include "render/images/image.h"

namespace images {

// Builds the look-up tables now; otherwise the first reduction does.
void errdiff_init_tables();

// Reduce the header's width x height pixels to 4 and to 8 bits. The output may be the input's own block; setting
// the header's depth is left to the caller. False, with the output untouched, when memory is short.
bool errdiff_to_vga(const ImageHeader& header, std::span<const std::uint8_t> input, PixelRows output);
bool errdiff_to_cube(const ImageHeader& header, std::span<const std::uint8_t> input, PixelRows output);

// Writes the first 16 entries.
void errdiff_vga_palette(Palette& palette);
// Writes all 256: a cube of 7 reds x 8 greens x 4 blues, then 32 greys.
void errdiff_cube_palette(Palette& palette);

std::uint8_t errdiff_nearest_vga(Rgb colour);

// The index of the level nearest to the value; the lower one on a tie.
std::uint8_t errdiff_nearest_level(int value, std::span<const std::uint8_t> levels);

}  // namespace images
