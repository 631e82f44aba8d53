// The six operations of each row of the format table, and what the readers share. Private to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/kernel/lookup.h"
#include "render/images/image_library.h"

namespace images {

ImageFormatInfo bmp_query();
ImageError bmp_read_header(const ImageFile& file, ImageHeader& header, std::string_view options);
ImageError bmp_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette);
ImageError bmp_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels);
ImageError bmp_write();
std::optional<std::string_view> bmp_error_text(ImageError error);

ImageFormatInfo gif_query();
ImageError gif_read_header(const ImageFile& file, ImageHeader& header, std::string_view options);
ImageError gif_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette);
ImageError gif_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels);
ImageError gif_write();
std::optional<std::string_view> gif_error_text(ImageError error);

ImageFormatInfo tiff_query();
ImageError tiff_read_header(const ImageFile& file, ImageHeader& header, std::string_view options);
ImageError tiff_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette);
ImageError tiff_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels);
ImageError tiff_write();
std::optional<std::string_view> tiff_error_text(ImageError error);

ImageFormatInfo xbm_query();
ImageError xbm_read_header(const ImageFile& file, ImageHeader& header, std::string_view options);
ImageError xbm_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette);
ImageError xbm_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels);
ImageError xbm_write();
std::optional<std::string_view> xbm_error_text(ImageError error);

ImageFormatInfo jpeg_query();
ImageError jpeg_read_header(const ImageFile& file, ImageHeader& header, std::string_view options);
ImageError jpeg_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette);
ImageError jpeg_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels);
ImageError jpeg_write();
std::optional<std::string_view> jpeg_error_text(ImageError error);

// Looks a code up in the texts of a band that begins at `first`.
constexpr std::optional<std::string_view> bandText(ImageError error, ImageError first,
                                                   std::span<const std::string_view> texts) {
    const auto* text = kernel::entryAt(texts, static_cast<std::size_t>(error) - static_cast<std::size_t>(first));
    if (!text) return std::nullopt;
    return *text;
}

// The state that the same format's header reader has left.
template <class State>
State& stateOf(const ImageHeader& header) {
    return static_cast<State&>(*header.state);
}

// Empty when the offset lies beyond the file's end.
inline std::span<const std::uint8_t> bytesFrom(const ImageFile& file, std::size_t offset) {
    return file.bytes.subspan(std::min(offset, file.bytes.size()));
}

// Whether the caller's allowance lets a reader write that row, counted from the top.
inline bool admitFromTop(const ImageHeader& header, int row) {
    return header.written.admit(header.height - 1 - row);
}

// Row 0 is the one at the top of the picture, and so the last of the block. It counts as written.
inline PixelRows rowFromTop(ImageHeader& header, PixelRows pixels, int row) {
    const int inBlock = header.height - 1 - row;
    header.written.mark(inBlock);
    return pixels.subspan(inBlock * header.stride(), header.stride());
}

}  // namespace images
