// Bitmap files and bitmap arrays, with the old 12-byte or a later information header, plain or run-length coded.
#include <algorithm>
#include <utility>

#include "platform/kernel/bytes.h"
#include "render/images/formats.h"
#include "render/images/options.h"

namespace images {
namespace {

using kernel::ByteReader;

constexpr std::string_view ERROR_TEXTS[]{
    "number of bitmap planes is not 1",
    "bit count not 1, 4, 8 or 24",
    "cbFix bad",
    "compression type not uncompressed, RLE4 or RLE8",
    "less bitmaps in file than index requested",
};

constexpr std::uint16_t BITMAP_TYPE = 'B' | 'M' << 8;
constexpr std::uint16_t ARRAY_TYPE = 'B' | 'A' << 8;
constexpr std::size_t ARRAY_HEADER_REST = 12;  // size, next header, display size
constexpr std::size_t SIZE_FIELD = 4;
constexpr std::size_t HOT_SPOT_FIELDS = 4;
constexpr std::size_t IMAGE_SIZE_AND_RESOLUTION_FIELDS = 12;

constexpr std::uint32_t OLD_HEADER_SIZE = 12;
constexpr std::size_t OLD_ENTRY_SIZE = 3;
constexpr std::size_t NEW_ENTRY_SIZE = 4;

enum class Compression : std::uint32_t { None, Rle8, Rle4 };

// The depths of RLE8 and RLE4 pixels; at the first a pixel is a byte.
constexpr int RLE8_BITS = 8;
constexpr int RLE4_BITS = 4;

// What follows a count of 0 in run-length data; any other value is the length of a literal run.
enum Escape : std::uint8_t { EndOfLine, EndOfBitmap, Delta };

struct BmpState : ReaderState {
    std::size_t tableOffset = 0;
    std::size_t entrySize = 0;
    std::size_t colours = 0;
    std::size_t bitsOffset = 0;
    Compression compression = Compression::None;
    bool keepOrder = false;
    bool invertData = false;
};

struct InfoHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    Compression compression = Compression::None;
    std::uint32_t coloursUsed = 0;
};

// An information header may end after any field; those it leaves out are 0.
std::uint16_t bmp_read_u16(ByteReader& fields) {
    return fields.u16le().value_or(0);
}

std::uint32_t bmp_read_u32(ByteReader& fields) {
    return fields.u32le().value_or(0);
}

InfoHeader readInfoHeader(ByteReader fields, bool oldForm) {
    InfoHeader info;
    info.width = oldForm ? bmp_read_u16(fields) : bmp_read_u32(fields);
    info.height = oldForm ? bmp_read_u16(fields) : bmp_read_u32(fields);
    info.planes = bmp_read_u16(fields);
    info.bitsPerPixel = bmp_read_u16(fields);
    info.compression = Compression{bmp_read_u32(fields)};
    if (fields.skip(IMAGE_SIZE_AND_RESOLUTION_FIELDS)) info.coloursUsed = bmp_read_u32(fields);
    return info;
}

// Sizes 42 and 46 end after one of the header's 16-bit fields.
bool isValidHeaderSize(std::uint32_t size) {
    constexpr std::uint32_t LONGEST = 64, UP_TO_UNITS = 42, UP_TO_RECORDING = 46;
    return size >= OLD_HEADER_SIZE && size <= LONGEST &&
           (size % 4 == 0 || size == UP_TO_UNITS || size == UP_TO_RECORDING);
}

ImageError checkInfoHeader(const InfoHeader& info) {
    const int bits = info.bitsPerPixel;
    if (info.width < 1 || info.height < 1) return ImageError::BadSize;
    if (info.planes != 1) return ImageError::BmpPlanes;
    if (!isPaletteDepth(bits) && bits != TRUE_COLOUR_BITS) return ImageError::BmpBitCount;
    return isAcceptableSize(bits, info.width, info.height) ? ImageError::Ok : ImageError::BadSize;
}

ImageError expectType(ByteReader& in, std::uint16_t wanted) {
    const auto type = in.u16le();
    if (!type) return ImageError::CannotRead;
    return *type == wanted ? ImageError::Ok : ImageError::BadMagic;
}

// Leaves the reader behind the type of the chosen bitmap's file header.
ImageError findBitmap(ByteReader& in, int index) {
    if (ByteReader(in).u16le() != ARRAY_TYPE) return expectType(in, BITMAP_TYPE);
    in.skip(sizeof ARRAY_TYPE);
    for (int passed = 0; passed < index; ++passed) {
        const auto next = in.skip(SIZE_FIELD) ? in.u32le() : std::nullopt;
        if (next == 0u) return ImageError::BmpIndex;
        if (!next || !in.seek(*next)) return ImageError::CannotRead;
        if (const auto error = expectType(in, ARRAY_TYPE); failed(error)) return error;
    }
    return in.skip(ARRAY_HEADER_REST) ? expectType(in, BITMAP_TYPE) : ImageError::CannotRead;
}

void bmp_swap_entries(Palette& palette) {
    std::swap(palette[0], palette[1]);
}

void bmp_invert_bytes(PixelRows pixels) {
    for (std::uint8_t& byte : pixels) byte = ~byte;
}

// A run that is too long for its row goes on in the next; what falls outside the block is dropped.
class RunLengthDecoder {
public:
    RunLengthDecoder(ByteReader in, ImageHeader& header, PixelRows pixels, int bitsPerPixel)
        : in_(in),
          pixels_(pixels),
          bits_(bitsPerPixel),
          perByte_(8 / bitsPerPixel),
          rowLength_(header.stride() * perByte_),
          written_(header.written) {}

    // Stops when a run would go beyond the caller's row limit.
    ImageError decode() {
        while (!stopped_) {
            const auto pair = in_.bytes(2);
            if (!pair) break;
            const std::uint8_t count = (*pair)[0], value = (*pair)[1];
            if (count > 0) {
                repeat(count, value);
            } else if (value == EndOfLine) {
                ++row_;
                column_ = 0;
            } else if (value == EndOfBitmap) {
                break;
            } else if (value == Delta) {
                column_ += in_.u8().value_or(0);
                row_ += in_.u8().value_or(0);
            } else {
                copy(value);
            }
        }
        return stopped_ ? ImageError::OutOfMemory : ImageError::Ok;
    }

private:
    // Calls write(row, column, count) for each piece of `count` pixels from the current place, one piece a row,
    // and stops at the end of the block or where the caller's limit says no.
    void place(std::size_t count, const auto& write) {
        const std::size_t end = pixels_.size() * perByte_;
        std::size_t position = row_ * rowLength_ + column_;
        while (count > 0 && position < end) {
            const std::size_t row = position / rowLength_, column = position % rowLength_;
            const std::size_t piece = std::min(count, rowLength_ - column);
            if (!written_.admit(static_cast<int>(row))) {
                stopped_ = true;
                return;
            }
            write(row, column, piece);
            written_.mark(static_cast<int>(row));
            position += piece;
            count -= piece;
        }
    }

    void repeat(std::size_t count, std::uint8_t value) {
        std::size_t done = 0;
        place(count, [&](std::size_t row, std::size_t column, std::size_t piece) {
            if (bits_ == RLE8_BITS) {
                std::fill_n(&pixels_[row * rowLength_ + column], piece, value);
            } else {
                for (std::size_t i = 0; i < piece; ++i, ++done)
                    setPixel(pixels_, bits_, row * rowLength_ + column + i,
                             pixelAt({&value, 1}, bits_, done % perByte_));
            }
        });
        column_ += count;
    }

    // A run that begins on a byte boundary is stored in whole bytes. In the file it is padded to an even length.
    void copy(std::size_t count) {
        const std::size_t size = (count + perByte_ - 1) / perByte_;
        const auto literal = *in_.bytes(std::min(size, in_.remaining()));
        const std::size_t available = literal.size() * perByte_;
        const std::size_t stored = column_ % perByte_ == 0 ? available : std::min(count, available);
        std::size_t done = 0;
        place(stored, [&](std::size_t row, std::size_t column, std::size_t piece) {
            if (bits_ == RLE8_BITS) {
                std::copy_n(&literal[done], piece, &pixels_[row * rowLength_ + column]);
                done += piece;
            } else {
                for (std::size_t i = 0; i < piece; ++i, ++done)
                    setPixel(pixels_, bits_, row * rowLength_ + column + i, pixelAt(literal, bits_, done));
            }
        });
        column_ += count;
        in_.skip(size % 2);
    }

    ByteReader in_;
    PixelRows pixels_;
    int bits_;
    std::size_t perByte_;
    std::size_t rowLength_;
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    WrittenRows& written_;
    bool stopped_ = false;
};

// Rows are stored from the bottom up, as in the pixel block.
ImageError copyRows(std::span<const std::uint8_t> data, ImageHeader& header, PixelRows pixels) {
    const std::size_t size = std::min(data.size(), pixels.size());
    std::size_t copied = 0;
    for (int row = 0; copied < size; ++row, copied += header.stride()) {
        if (!header.written.admit(row)) return ImageError::OutOfMemory;
        std::copy_n(data.begin() + copied, std::min(header.stride(), size - copied), pixels.begin() + copied);
        header.written.mark(row);
    }
    return ImageError::Ok;
}

}  // namespace

ImageFormatInfo bmp_query() {
    return {"Bitmap", "Pelorin 1.1, 1.2, 2.0 / Windows 3.0 bitmap", "BMP VGA BGA RLE DIB RL4 RL8", WIDE_FORMAT_FLAGS};
}

ImageError bmp_read_header(const ImageFile& file, ImageHeader& header, std::string_view options) {
    ByteReader in(file.bytes);
    if (const auto error = findBitmap(in, indexOption(options, 0)); failed(error)) return error;

    if (!in.skip(SIZE_FIELD + HOT_SPOT_FIELDS)) return ImageError::CannotRead;
    const auto bitsOffset = in.u32le();
    const auto headerSize = in.u32le();
    if (!bitsOffset || !headerSize) return ImageError::CannotRead;
    if (!isValidHeaderSize(*headerSize)) return ImageError::BmpHeaderSize;
    const auto fields = in.sub(*headerSize - SIZE_FIELD);
    if (!fields) return ImageError::CannotRead;

    const bool oldForm = *headerSize == OLD_HEADER_SIZE;
    const InfoHeader info = readInfoHeader(*fields, oldForm);
    if (const auto error = checkInfoHeader(info); failed(error)) return error;

    const std::uint32_t mostColours = info.bitsPerPixel == TRUE_COLOUR_BITS ? 0 : 1u << info.bitsPerPixel;
    auto state = std::make_unique<BmpState>();
    state->tableOffset = in.position();
    state->entrySize = oldForm ? OLD_ENTRY_SIZE : NEW_ENTRY_SIZE;
    state->colours = info.coloursUsed == 0 ? mostColours : std::min(info.coloursUsed, mostColours);
    state->bitsOffset = *bitsOffset;
    state->compression = info.compression;
    state->keepOrder = image_option_word(options, "inv").has_value();
    state->invertData = image_option_word(options, "invb").has_value();
    header = {.width = info.width, .height = info.height, .bitsPerPixel = info.bitsPerPixel, .state = std::move(state)};
    return ImageError::Ok;
}

ImageError bmp_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette) {
    const auto& state = stateOf<BmpState>(header);
    ByteReader in(file.bytes.subspan(state.tableOffset));
    for (Rgb& colour : std::span(palette).first(state.colours)) {
        const auto entry = in.bytes(state.entrySize);
        if (!entry) break;
        colour = {.red = (*entry)[2], .green = (*entry)[1], .blue = (*entry)[0]};
    }
    if (header.bitsPerPixel == 1 && !state.keepOrder) bmp_swap_entries(palette);
    return ImageError::Ok;
}

ImageError bmp_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    const auto& state = stateOf<BmpState>(header);
    const auto data = bytesFrom(file, state.bitsOffset);
    ImageError error = ImageError::Ok;
    switch (state.compression) {
        case Compression::None: error = copyRows(data, header, pixels); break;
        case Compression::Rle8: error = RunLengthDecoder(ByteReader(data), header, pixels, RLE8_BITS).decode(); break;
        case Compression::Rle4: error = RunLengthDecoder(ByteReader(data), header, pixels, RLE4_BITS).decode(); break;
        default: return ImageError::BmpCompression;
    }
    if (failed(error)) return error;
    // Every byte is complemented, those that the data did not reach too.
    if (state.invertData) {
        for (int row = 0; row < header.height; ++row)
            if (!header.written.admit(row)) return ImageError::OutOfMemory;
        bmp_invert_bytes(pixels);
        header.written.markAll();
    }
    return ImageError::Ok;
}

ImageError bmp_write() {
    return ImageError::Ok;
}

std::optional<std::string_view> bmp_error_text(ImageError error) {
    return bandText(error, ImageError::BmpPlanes, ERROR_TEXTS);
}

}  // namespace images
