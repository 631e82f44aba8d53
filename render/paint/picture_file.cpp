#include "render/paint/picture_file.h"

#include <cstring>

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

// The rows that a data reader writes are held from the page's budget as they are written, and after them what each
// later step needs, until the picture is a bitmap that the page keeps.
class RowClaim {
public:
    explicit RowClaim(PictureBudget& budget) : claim_(budget) {}

    WrittenRows::Allowance allowance(std::size_t stride) {
        return [this, stride] { return hold(claim_.held() + stride); };
    }
    // Holds `bytes` in all.
    bool hold(std::size_t bytes) {
        answer_ = claim_.hold(bytes);
        if (answer_ == PictureBudget::Answer::GiveWay) wanted_ = bytes;
        return answer_ == PictureBudget::Answer::Granted;
    }
    std::size_t held() const { return claim_.held(); }
    bool refused() const { return answer_ == PictureBudget::Answer::Refused; }
    bool gaveWay() const { return answer_ == PictureBudget::Answer::GiveWay; }
    // Waits with nothing held until the picture may be read again.
    void giveWay() {
        claim_.giveWay(wanted_);
        answer_ = PictureBudget::Answer::Granted;
    }
    void keep() { claim_.keep(); }

private:
    PictureBudget::Claim claim_;
    PictureBudget::Answer answer_ = PictureBudget::Answer::Granted;
    std::size_t wanted_ = 0;
};

// Logs why a step could not have the memory it needs, unless the picture gave way and is read again.
std::nullopt_t noRoom(const RowClaim& claim, const std::string& name) {
    if (claim.gaveWay()) return std::nullopt;
    return failure("The pictures of the page leave no room for %s", name);
}

// The rows that the data did not reach go, moved down in place over the gaps between the bands.
void keepWrittenRows(Image& image, RowClaim& claim) {
    image.bands = image.header.written.bands();
    image.storedRows = 0;
    const std::size_t stride = image.header.stride();
    const PixelRows block = image.pixels.bytes();
    for (const RowBand& band : image.bands) {
        if (band.first != image.storedRows) {
            std::memmove(&block[image.storedRows * stride], &block[band.first * stride], band.count * stride);
        }
        image.storedRows += band.count;
    }
    image.pixels.shrink(stride * image.storedRows);
    claim.hold(std::min(claim.held(), stride * image.storedRows));
}

std::optional<Image> ReadImageFile(const std::string& name, RowClaim& claim) {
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
    image.header.rowAllowance = claim.allowance(image.header.stride());
    const ImageError error = image_read_data(file, *format, image.header, pixels->bytes());
    if (error == ImageError::OutOfMemory && (claim.refused() || claim.gaveWay())) return noRoom(claim, name);
    if (failed("Can't read file data of %s: %s", error)) return std::nullopt;
    image.pixels = std::move(*pixels);
    keepWrittenRows(image, claim);
    return image;
}

// Both blocks are held while the colours are looked up.
bool ExpandTo24(Image& image, RowClaim& claim) {
    ImageHeader& header = image.header;
    if (header.bitsPerPixel == TRUE_COLOUR_BITS) return true;
    if (!isAcceptableSize(TRUE_COLOUR_BITS, header.width, std::max(image.storedRows, 1))) return false;
    const auto stride = static_cast<std::size_t>(rowStride(TRUE_COLOUR_BITS, header.width));
    const std::size_t size = stride * std::max(image.storedRows, 1);
    if (!claim.hold(claim.held() + size)) return false;
    auto expanded = PixelBlock::allocate(size);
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
    claim.hold(size);
    return true;
}

// A picture for which there is no room to reduce it keeps its own colours.
void reduceForDisplay(Image& image, int displayBits, RowClaim& claim) {
    const bool isVga = displayBits == VGA_BITS;
    if (image.header.bitsPerPixel == 1 || !(isVga || displayBits == CUBE_BITS) || !ExpandTo24(image, claim)) return;
    (isVga ? errdiff_vga_palette : errdiff_cube_palette)(image.palette);
    const auto reduce = isVga ? errdiff_to_vga : errdiff_to_cube;
    if (!reduce(image.storedHeader(), image.pixels.bytes(), image.pixels.bytes())) return;
    image.header.bitsPerPixel = displayBits;
    const std::size_t size = image.header.stride() * std::max(image.storedRows, 1);
    image.pixels.shrink(size);
    claim.hold(size);
}

// The bitmap takes over the pixel block; where it copies the rows, both are held while it does.
Picture MakeBitmap(Image& image, RowClaim& claim, const std::string& name) {
    const int bits = image.header.bitsPerPixel;
    const std::size_t cost = gfx::Bitmap::costOf(image.header.width, std::max(image.storedRows, 1), bits);
    const bool inPlace = gfx::Bitmap::keepsAdoptedRows(bits) && image.storedRows > 0;
    if (!claim.hold(inPlace ? std::max(cost, claim.held()) : claim.held() + cost)) {
        noRoom(claim, name);
        return {};
    }
    std::vector<gfx::Colour> colours;
    for (const Rgb entry : std::span(image.palette).first(bits == TRUE_COLOUR_BITS ? 0 : 1 << bits)) {
        colours.push_back(colourOf(entry));
    }
    const Size size{image.header.width, image.header.height};
    std::vector<gfx::RowBand> bands;
    bands.reserve(image.bands.size());
    for (const RowBand& band : image.bands) bands.push_back({band.first, band.count});
    const gfx::Bitmap bitmap = gfx::Bitmap::adoptBands(size, bits, colours, image.pixels.release(), bands);
    if (!bitmap || !claim.hold(bitmap.byteCount())) return {};
    return bits == 1 ? Picture{bitmap, size, colours[0], colours[1]} : Picture{bitmap, size};
}

Picture ReadPicture(const std::string& fileName, RowClaim& claim) {
    image_init();
    auto image = ReadImageFile(fileName, claim);
    image_term();
    if (!image) return {};
    reduceForDisplay(*image, gfx::screenCaps().bitsPerPel, claim);
    if (claim.gaveWay()) return {};
    return MakeBitmap(*image, claim, fileName);
}

}  // namespace

Picture LoadImageBitmap(const std::string& fileName, PictureBudget& budget) {
    RowClaim claim(budget);
    while (true) {
        Picture picture = ReadPicture(fileName, claim);
        if (!claim.gaveWay()) {
            if (picture) claim.keep();
            return picture;
        }
        claim.giveWay();
    }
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
