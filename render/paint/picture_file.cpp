#include "render/paint/picture_file.h"

#include "access/core/notices.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "render/device/device.h"
#include "render/front_end.h"
#include "render/images/colour_reduction.h"
#include "render/images/image_library.h"

namespace render {
namespace {

using namespace images;

// The BMP reader exchanges the two colours of a 1-bit picture unless it is told not to.
constexpr std::string_view READ_OPTIONS = "inv";
constexpr int VGA_BITS = 4;
constexpr int CUBE_BITS = 8;

// Where the channels lie in a colour of the graphics layer.
constexpr int RED_SHIFT = 16;
constexpr int GREEN_SHIFT = 8;

Rgb rgbOf(gfx::Colour colour) {
    return {static_cast<std::uint8_t>(colour >> RED_SHIFT), static_cast<std::uint8_t>(colour >> GREEN_SHIFT),
            static_cast<std::uint8_t>(colour)};
}

gfx::Colour colourOf(Rgb rgb) {
    return gfx::Colour{rgb.red} << RED_SHIFT | gfx::Colour{rgb.green} << GREEN_SHIFT | rgb.blue;
}

// Only the rows that the file's data reached are kept, band after band; the others are left to the bitmap's fill.
struct Image {
    ImageHeader header;
    Palette palette{};
    PixelBlock pixels;
    std::vector<RowBand> bands;
    int storedRows = 0;

    // The header of the kept rows, as if they were the whole picture.
    ImageHeader storedHeader() const {
        return {.width = header.width, .height = storedRows, .bitsPerPixel = header.bitsPerPixel};
    }
};

std::nullopt_t failure(std::string_view pattern, const auto&... arguments) {
    www::notices().LogPrintf(pattern, arguments...);
    return std::nullopt;
}

std::nullopt_t noRoomFor(const std::string& name) {
    return failure("The pictures of the page leave no room for %s", name);
}

Rgb pageBackground() {
    return rgbOf(colourOfIndex(frontEnd().displaySettings().colours.background));
}

std::optional<ImageFormat> formatOf(const std::string& name, const ImageFile& file) {
    if (const auto byExtension = image_guess_format(name)) return byExtension;
    for (int row = 0; row < image_format_count(); ++row) {
        ImageHeader scratch;
        const auto format = static_cast<ImageFormat>(row);
        if (image_read_header(file, format, scratch, READ_OPTIONS) == ImageError{}) return format;
    }
    return std::nullopt;
}

// The block of the whole picture goes, and with it the pages that the data never reached.
bool keepWrittenRows(Image& image, PixelBlock block) {
    image.bands = image.header.written.bands();
    image.storedRows = 0;
    for (const RowBand& band : image.bands) image.storedRows += band.count;
    if (image.storedRows == image.header.height) {
        image.pixels = std::move(block);
        return true;
    }
    const std::size_t stride = image.header.stride();
    auto kept = PixelBlock::allocate(std::max<std::size_t>(stride * image.storedRows, 1));
    if (!kept) return false;
    auto out = kept->bytes().begin();
    for (const RowBand& band : image.bands)
        out = std::ranges::copy(block.bytes().subspan(band.first * stride, band.count * stride), out).out;
    image.pixels = std::move(*kept);
    return true;
}

// The rows that a data reader writes are taken from the page's budget as it goes, until the picture is a bitmap.
class RowReservation {
public:
    explicit RowReservation(PictureBudget& budget) : budget_(budget) {}
    RowReservation(const RowReservation&) = delete;
    ~RowReservation() { budget_.giveBack(held_); }

    WrittenRows::Allowance allowance(std::size_t stride) {
        return [this, stride] {
            refused_ = !budget_.take(stride);
            if (!refused_) held_ += stride;
            return !refused_;
        };
    }
    bool refused() const { return refused_; }
    // What was held for the rows goes back, and the bitmap's cost is taken in its place.
    bool settle(std::size_t cost) {
        if (!budget_.exchange(held_, cost)) return false;
        held_ = 0;
        return true;
    }

private:
    PictureBudget& budget_;
    std::size_t held_ = 0;
    bool refused_ = false;
};

std::optional<Image> ReadImageFile(const std::string& name, RowReservation& reservation) {
    const auto content = kernel::readFile(name);
    if (!content) return failure("Can't open file: %s", name);
    const ImageFile file{.bytes = {reinterpret_cast<const std::uint8_t*>(content->data()), content->size()},
                         .backgroundColour = pageBackground,
                         .reportJpegProgress = [](int percent) { frontEnd().setJpegProgress(percent); }};
    const auto format = formatOf(name, file);
    if (!format) return failure("Can't deduce format of image in %s", name);

    const auto failed = [&](std::string_view pattern, ImageError error) {
        if (error != ImageError{}) failure(pattern, name, image_error_text(error));
        return error != ImageError{};
    };
    Image image;
    if (failed("Can't read file header of %s: %s", image_read_header(file, *format, image.header, READ_OPTIONS))) {
        return std::nullopt;
    }
    if (failed("Can't read file palette of %s: %s", image_read_palette(file, *format, image.header, image.palette))) {
        return std::nullopt;
    }
    auto pixels = PixelBlock::allocate(image.header.blockSize());
    if (!pixels) return failure("Out of memory requesting %ld bytes", image.header.blockSize());
    image.header.rowAllowance = reservation.allowance(image.header.stride());
    const ImageError error = image_read_data(file, *format, image.header, pixels->bytes());
    if (error == ImageError::OutOfMemory && reservation.refused()) return noRoomFor(name);
    if (failed("Can't read file data of %s: %s", error)) return std::nullopt;
    if (!keepWrittenRows(image, std::move(*pixels))) return failure("Out of memory keeping the rows of %s", name);
    return image;
}

bool ExpandTo24(Image& image) {
    ImageHeader& header = image.header;
    if (header.bitsPerPixel == TRUE_COLOUR_BITS) return true;
    if (!isAcceptableSize(TRUE_COLOUR_BITS, header.width, std::max(image.storedRows, 1))) return false;
    const auto stride = static_cast<std::size_t>(rowStride(TRUE_COLOUR_BITS, header.width));
    auto expanded = PixelBlock::allocate(stride * std::max(image.storedRows, 1));
    if (!expanded) return false;
    for (int y = 0; y < image.storedRows; ++y) {
        const auto row = image.pixels.bytes().subspan(y * header.stride());
        auto out = expanded->bytes().subspan(y * stride).begin();
        for (int x = 0; x < header.width; ++x) {
            const Rgb colour = image.palette[pixelAt(row, header.bitsPerPixel, x)];
            out = std::ranges::copy(std::array{colour.blue, colour.green, colour.red}, out).out;
        }
    }
    image.pixels = std::move(*expanded);
    header.bitsPerPixel = TRUE_COLOUR_BITS;
    return true;
}

void reduceForDisplay(Image& image, int displayBits) {
    const bool isVga = displayBits == VGA_BITS;
    if (image.header.bitsPerPixel == 1 || !(isVga || displayBits == CUBE_BITS) || !ExpandTo24(image)) return;
    (isVga ? errdiff_vga_palette : errdiff_cube_palette)(image.palette);
    const auto reduce = isVga ? errdiff_to_vga : errdiff_to_cube;
    if (reduce(image.storedHeader(), image.pixels.bytes(), image.pixels.bytes()))
        image.header.bitsPerPixel = displayBits;
}

Picture MakeBitmap(const Image& image) {
    const int bits = image.header.bitsPerPixel;
    std::vector<gfx::Colour> colours;
    for (const Rgb entry : std::span(image.palette).first(bits == TRUE_COLOUR_BITS ? 0 : 1 << bits)) {
        colours.push_back(colourOf(entry));
    }
    const Size size{image.header.width, image.header.height};
    std::vector<gfx::RowBand> bands;
    bands.reserve(image.bands.size());
    for (const RowBand& band : image.bands) bands.push_back({band.first, band.count});
    const gfx::Bitmap bitmap = gfx::Bitmap::fromBands(size, bits, colours, image.pixels.bytes(), bands);
    if (!bitmap) return {};
    return bits == 1 ? Picture{bitmap, size, colours[0], colours[1]} : Picture{bitmap, size};
}

}  // namespace

Picture LoadImageBitmap(const std::string& fileName, PictureBudget& budget) {
    RowReservation reservation(budget);
    image_init();
    auto image = ReadImageFile(fileName, reservation);
    image_term();
    if (!image) return {};
    reduceForDisplay(*image, gfx::screenCaps().bitsPerPel);
    Picture picture = MakeBitmap(*image);
    if (picture && !reservation.settle(picture.bitmap.byteCount())) {
        noRoomFor(fileName);
        return {};
    }
    return picture;
}

// Bitmaps never change and suit every device, so a copy can share the pixels.
gfx::Bitmap CopyBitmapForDevice(const gfx::Bitmap& bitmap) {
    return bitmap;
}

void PrintBitmap(gfx::PresentationSpace& ps, const gfx::Bitmap& bitmap, gfx::Point corner, const DevInfo& printer) {
    const auto target =
        gfx::Rect::at(corner, {PelsToDevX(bitmap.width(), printer), PelsToDevY(bitmap.height(), printer)});
    www::notices().LogPrintf("Showing bitmap %ld,%ld to %ld,%ld", target.left, target.bottom, target.right, target.top);
    www::notices().LogPrintf("  (size is w=%ld by h=%ld)", bitmap.width(), bitmap.height());
    ps.drawBitmap(target, CopyBitmapForDevice(bitmap));
    ps.drawBox(target, gfx::Shape::Outline);
}

}  // namespace render
