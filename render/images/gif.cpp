// One image of a GIF file. Animation, the logical screen and the image's place on it are not used.
#include <algorithm>
#include <vector>

#include "platform/kernel/bytes.h"
#include "render/images/formats.h"
#include "render/images/lzw.h"
#include "render/images/options.h"

namespace images {
namespace {

using kernel::ByteReader;

constexpr std::string_view ERROR_TEXTS[]{
    "bad bits per pixel",
    "terminator found before requested image descriptor",
    "code size not in range 2 to 9",
    "encoded data is corrupt",
};

constexpr std::string_view SIGNATURES[]{"GIF87a", "GIF89a"};

constexpr std::uint8_t EXTENSION = '!';
constexpr std::uint8_t IMAGE_DESCRIPTOR = ',';
constexpr std::uint8_t TRAILER = ';';
constexpr std::uint8_t GRAPHIC_CONTROL_LABEL = 0xF9;

constexpr std::size_t SCREEN_DESCRIPTOR_SIZE = 7;
constexpr std::size_t SCREEN_FLAGS_AT = 4;
constexpr std::size_t GRAPHIC_CONTROL_SIZE = 6;
constexpr std::size_t CONTROL_FLAGS_AT = 1;
constexpr std::size_t TRANSPARENT_INDEX_AT = 4;
constexpr std::size_t IMAGE_POSITION_FIELDS = 4;

constexpr std::uint8_t HAS_COLOUR_TABLE = 0x80;
constexpr std::uint8_t IS_INTERLACED = 0x40;
constexpr std::uint8_t TABLE_SIZE_MASK = 0x07;
constexpr std::uint8_t HAS_TRANSPARENCY = 0x01;

constexpr int MIN_CODE_SIZE = 2;
constexpr int MAX_CODE_SIZE = 9;
constexpr Rgb FILLER{128, 128, 128};

struct GifState : ReaderState {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    bool errok = false;
    int tableBits = 0;
    Palette colourTable{BLACK, WHITE};
    std::optional<std::uint8_t> transparentIndex;
    std::size_t dataOffset = 0;
};

int tableBitsOf(std::uint8_t flags) {
    return (flags & TABLE_SIZE_MASK) + 1;
}

bool readColourTable(ByteReader& in, std::uint8_t flags, GifState& state) {
    if (!(flags & HAS_COLOUR_TABLE)) return true;
    state.tableBits = tableBitsOf(flags);
    for (Rgb& colour : std::span(state.colourTable).first(1 << state.tableBits)) {
        const auto entry = in.bytes(3);
        if (!entry) return false;
        colour = {(*entry)[0], (*entry)[1], (*entry)[2]};
    }
    return true;
}

ImageError readScreen(ByteReader& in, GifState& state) {
    const auto signature = in.bytes(SIGNATURES[0].size());
    if (!signature) return ImageError::CannotRead;
    if (std::ranges::count(SIGNATURES, kernel::asText(*signature)) == 0) return ImageError::BadMagic;

    const auto screen = in.bytes(SCREEN_DESCRIPTOR_SIZE);
    if (!screen) return ImageError::CannotRead;
    const std::uint8_t flags = (*screen)[SCREEN_FLAGS_AT];
    state.tableBits = tableBitsOf(flags);
    return readColourTable(in, flags, state) ? ImageError::Ok : ImageError::CannotRead;
}

// A sub-block chain ends at its first empty block.
bool skipSubBlocks(ByteReader& in) {
    while (const auto size = in.u8()) {
        if (*size == 0) return true;
        if (!in.skip(*size)) break;
    }
    return false;
}

bool readExtension(ByteReader& in, GifState& state) {
    if (in.u8() != GRAPHIC_CONTROL_LABEL) return skipSubBlocks(in);
    const auto control = in.bytes(GRAPHIC_CONTROL_SIZE);
    if (!control) return false;
    if ((*control)[CONTROL_FLAGS_AT] & HAS_TRANSPARENCY) state.transparentIndex = (*control)[TRANSPARENT_INDEX_AT];
    return true;
}

bool readImageDescriptor(ByteReader& in, GifState& state) {
    if (!in.skip(IMAGE_POSITION_FIELDS)) return false;
    const auto width = in.u16le();
    const auto height = in.u16le();
    const auto flags = in.u8();
    if (!width || !height || !flags) return false;
    state.width = *width;
    state.height = *height;
    state.interlaced = *flags & IS_INTERLACED;
    return readColourTable(in, *flags, state);
}

// Leaves the reader at the data of the image with that number, counted from 1.
ImageError findImage(ByteReader& in, int number, GifState& state) {
    int seen = 0;
    while (const auto introducer = in.u8()) {
        if (*introducer == TRAILER) return ImageError::GifTerminator;
        if (*introducer == EXTENSION && !readExtension(in, state)) break;
        if (*introducer != IMAGE_DESCRIPTOR) continue;
        if (!readImageDescriptor(in, state)) break;
        if (++seen == number) return ImageError::Ok;
        if (!in.u8() || !skipSubBlocks(in)) break;
    }
    return ImageError::CannotRead;
}

// Takes codes, least significant bit first, from a chain of sub-blocks.
class CodeReader {
public:
    explicit CodeReader(ByteReader in) : in_(in) {}

    std::optional<unsigned> next(int width) {
        while (count_ < width) {
            if (block_.empty() && !nextSubBlock()) return std::nullopt;
            buffer_ |= unsigned{block_.front()} << count_;
            block_ = block_.subspan(1);
            count_ += 8;
        }
        const unsigned code = buffer_ & ((1u << width) - 1);
        buffer_ >>= width;
        count_ -= width;
        return code;
    }

private:
    bool nextSubBlock() {
        const std::size_t size = in_.u8().value_or(0);
        block_ = *in_.bytes(std::min(size, in_.remaining()));
        return !block_.empty();
    }

    ByteReader in_;
    std::span<const std::uint8_t> block_;
    unsigned buffer_ = 0;
    int count_ = 0;
};

// Turns the image data into lines of one byte per pixel. The end code, damage and the file's end all end it.
class LineDecoder {
public:
    LineDecoder(ByteReader in, int codeSize, std::size_t width)
        : codes_(in),
          strings_(codeSize),
          firstCodeWidth_(codeSize + 1),
          codeWidth_(firstCodeWidth_),
          width_(width),
          line_(width + LzwStrings::MAX_LENGTH) {}

    // Shorter than the picture is wide when the data has ended.
    std::span<const std::uint8_t> nextLine() {
        std::size_t filled = overhang_;
        std::copy_n(line_.begin() + width_, overhang_, line_.begin());
        while (filled < width_) {
            const std::size_t length = nextString(&line_[filled]);
            if (length == 0) return {line_.data(), filled};
            filled += length;
        }
        overhang_ = filled - width_;
        return {line_.data(), width_};
    }

private:
    std::size_t nextString(std::uint8_t* out) {
        auto code = codes_.next(codeWidth_);
        for (; code == strings_.clearCode(); code = codes_.next(codeWidth_)) {
            strings_.clear();
            codeWidth_ = firstCodeWidth_;
        }
        if (!code || *code == strings_.endCode()) return 0;

        const std::size_t length = strings_.expand(*code, out);
        if (strings_.nextFreeCode() == 1u << codeWidth_ && codeWidth_ < LzwStrings::MAX_CODE_BITS) ++codeWidth_;
        return length;
    }

    CodeReader codes_;
    LzwStrings strings_;
    int firstCodeWidth_;
    int codeWidth_;
    std::size_t width_;
    std::vector<std::uint8_t> line_;
    std::size_t overhang_ = 0;  // of the last string, beyond the line it completed
};

struct Pass {
    int firstRow;
    int step;
};

constexpr Pass PLAIN_PASSES[]{{0, 1}};
constexpr Pass INTERLACED_PASSES[]{{0, 8}, {4, 8}, {2, 4}, {1, 2}};

std::span<const Pass> passesOf(const GifState& state) {
    if (state.interlaced) return INTERLACED_PASSES;
    return PLAIN_PASSES;
}

void storeLine(std::span<const std::uint8_t> line, int bitsPerPixel, PixelRows row) {
    if (bitsPerPixel == 8) {
        std::ranges::copy(line, row.begin());
        return;
    }
    for (std::size_t column = 0; column < line.size(); ++column) setPixel(row, bitsPerPixel, column, line[column]);
}

}  // namespace

ImageFormatInfo gif_query() {
    return {"GIF", "CompuServe Graphics Interchange Format", "GIF", NARROW_FORMAT_FLAGS};
}

ImageError gif_read_header(const ImageFile& file, ImageHeader& header, std::string_view options) {
    auto state = std::make_unique<GifState>();
    state->errok = image_option_word(options, "errok").has_value();

    ByteReader in(file.bytes);
    if (const auto error = readScreen(in, *state); failed(error)) return error;
    if (const auto error = findImage(in, indexOption(options, 1), *state); failed(error)) return error;
    state->dataOffset = in.position();

    const int depth = paletteDepthFor(state->tableBits);
    if (!isAcceptableSize(depth, state->width, state->height)) return ImageError::BadSize;
    header = {.width = state->width, .height = state->height, .bitsPerPixel = depth};
    header.state = std::move(state);
    return ImageError::Ok;
}

ImageError gif_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette) {
    const auto& state = stateOf<GifState>(header);
    std::fill_n(palette.begin(), 1 << header.bitsPerPixel, FILLER);
    std::copy_n(state.colourTable.begin(), 1 << state.tableBits, palette.begin());
    if (state.transparentIndex && file.backgroundColour) palette[*state.transparentIndex] = file.backgroundColour();
    return ImageError::Ok;
}

// Data that ends early is no error: the picture is shown as far as it goes.
ImageError gif_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    const auto& state = stateOf<GifState>(header);
    ByteReader in(bytesFrom(file, state.dataOffset));
    const auto codeSize = in.u8();
    if (!codeSize) return ImageError::CannotRead;
    if (*codeSize < MIN_CODE_SIZE || *codeSize > MAX_CODE_SIZE) return ImageError::GifCodeSize;

    LineDecoder decoder(in, *codeSize, header.width);
    for (const Pass& pass : passesOf(state)) {
        for (int row = pass.firstRow; row < header.height; row += pass.step) {
            const auto line = decoder.nextLine();
            if (line.empty()) return ImageError::Ok;
            if (!admitFromTop(header, row)) return ImageError::OutOfMemory;
            storeLine(line, header.bitsPerPixel, rowFromTop(header, pixels, row));
            if (std::ssize(line) < header.width) return ImageError::Ok;
        }
    }
    return ImageError::Ok;
}

ImageError gif_write() {
    return ImageError::Ok;
}

std::optional<std::string_view> gif_error_text(ImageError error) {
    return bandText(error, ImageError::GifBitsPerPixel, ERROR_TEXTS);
}

}  // namespace images
