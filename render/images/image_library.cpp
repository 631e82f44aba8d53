#include "render/images/image_library.h"

#include <array>
#include <new>

#include "render/images/formats.h"
#include "render/images/options.h"

namespace images {
namespace {

struct FormatRow {
    ImageFormatInfo (*query)();
    ImageError (*readHeader)(const ImageFile&, ImageHeader&, std::string_view options);
    ImageError (*readPalette)(const ImageFile&, ImageHeader&, Palette&);
    ImageError (*readData)(const ImageFile&, ImageHeader&, PixelRows);
    ImageError (*write)();
    std::optional<std::string_view> (*errorText)(ImageError);
};

constexpr std::array<FormatRow, 5> ImageFormatTable{{
    {bmp_query, bmp_read_header, bmp_read_palette, bmp_read_data, bmp_write, bmp_error_text},
    {gif_query, gif_read_header, gif_read_palette, gif_read_data, gif_write, gif_error_text},
    {tiff_query, tiff_read_header, tiff_read_palette, tiff_read_data, tiff_write, tiff_error_text},
    {xbm_query, xbm_read_header, xbm_read_palette, xbm_read_data, xbm_write, xbm_error_text},
    {jpeg_query, jpeg_read_header, jpeg_read_palette, jpeg_read_data, jpeg_write, jpeg_error_text},
}};

constexpr std::string_view COMMON_TEXTS[]{
    "ok",
    "out of memory",
    "not supported",
    "bad option(s)",
    "not found",
    "bad magic number / signiture block",
    "bad bitmap size",
    "can't read file",
    "can't write file",
};

const FormatRow& rowOf(ImageFormat format) {
    return ImageFormatTable[static_cast<std::size_t>(format)];
}

std::string_view extensionOf(std::string_view fileName) {
    const std::size_t last = fileName.find_last_of("./\\");
    return last != std::string_view::npos && fileName[last] == '.' ? fileName.substr(last + 1) : "";
}

// A file decides how much a reader allocates, so running out must fail the picture and not the program.
ImageError survivingExhaustion(ImageFormat format, auto read) {
    try {
        return read(rowOf(format));
    } catch (const std::bad_alloc&) {
        return format == ImageFormat::Jpeg ? ImageError::CannotRead : ImageError::OutOfMemory;
    }
}

}  // namespace

ImageError image_init() {
    return ImageError::Ok;
}

ImageError image_term() {
    return ImageError::Ok;
}

int image_format_count() {
    return static_cast<int>(ImageFormatTable.size());
}

ImageFormatInfo image_query(ImageFormat format) {
    return rowOf(format).query();
}

std::optional<ImageFormat> image_guess_format(std::string_view fileName) {
    const std::string_view extension = extensionOf(fileName);
    for (int row = 0; row < image_format_count(); ++row) {
        const auto format = static_cast<ImageFormat>(row);
        if (image_option_word(image_query(format).extensions, extension)) return format;
    }
    return std::nullopt;
}

ImageError image_read_header(const ImageFile& file, ImageFormat format, ImageHeader& header, std::string_view options) {
    header = {};
    return survivingExhaustion(format, [&](const FormatRow& row) { return row.readHeader(file, header, options); });
}

ImageError image_read_palette(const ImageFile& file, ImageFormat format, ImageHeader& header, Palette& palette) {
    return survivingExhaustion(format, [&](const FormatRow& row) { return row.readPalette(file, header, palette); });
}

ImageError image_read_data(const ImageFile& file, ImageFormat format, ImageHeader& header, PixelRows pixels) {
    header.written.clear(header.height, header.rowAllowance);
    return survivingExhaustion(format, [&](const FormatRow& row) { return row.readData(file, header, pixels); });
}

ImageError image_write(ImageFormat format) {
    return rowOf(format).write();
}

std::string_view image_error_text(ImageError error) {
    if (const auto text = bandText(error, ImageError::Ok, COMMON_TEXTS)) return *text;
    for (const FormatRow& row : ImageFormatTable)
        if (const auto text = row.errorText(error)) return *text;
    return "general error";
}

}  // namespace images
