// Reads BMP, GIF, TIFF, X bitmap and JPEG files. A picture is read in the order header, palette, data, all with
// the same file, format and header. Nothing is shared between pictures, so any number of threads may read at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "render/images/image.h"
#include "render/images/image_error.h"

namespace images {

// The rows of the format table, numbered from 0 to image_format_count() - 1.
enum class ImageFormat { Bmp, Gif, Tiff, XBitmap, Jpeg };

// The two flags words that the rows of the format table report. No caller reads them; BMP and TIFF report the wide one.
inline constexpr std::uint32_t WIDE_FORMAT_FLAGS = 0xFF;
inline constexpr std::uint32_t NARROW_FORMAT_FLAGS = 0x77;

struct ImageFormatInfo {
    std::string_view shortName;
    std::string_view description;
    std::string_view extensions;
    std::uint32_t flags = 0;
};

// A picture file's whole content, and the two hooks through which a reader reaches the program around it.
// They run on the reading thread and may be left empty.
struct ImageFile {
    std::span<const std::uint8_t> bytes;
    // The colour that takes the place of a GIF's transparent one.
    std::function<Rgb()> backgroundColour = nullptr;
    std::function<void(int percent)> reportJpegProgress = nullptr;
};

// Called around the reading of each file; no format has anything to set up.
ImageError image_init();
ImageError image_term();

int image_format_count();
ImageFormatInfo image_query(ImageFormat format);

// Goes by the name's extension alone.
std::optional<ImageFormat> image_guess_format(std::string_view fileName);

// The options are words separated by blanks, tabs or commas: "inv", "invb" (BMP) and "index=N" (BMP, GIF, TIFF).
ImageError image_read_header(const ImageFile& file, ImageFormat format, ImageHeader& header, std::string_view options);

// Entries that the file does not give are left as they are.
ImageError image_read_palette(const ImageFile& file, ImageFormat format, ImageHeader& header, Palette& palette);

// The pixels are those of a fresh PixelBlock of header.blockSize() bytes: what a cut file lacks stays zero.
// Decoding goes no further than the data, and header.written then tells the rows that it reached. A reader stops
// with OutOfMemory where header.rowAllowance refuses it a row (a JPEG asks for a whole row of MCUs at once).
ImageError image_read_data(const ImageFile& file, ImageFormat format, ImageHeader& header, PixelRows pixels);

// No format can be written: this does nothing.
ImageError image_write(ImageFormat format);

std::string_view image_error_text(ImageError error);

}  // namespace images
