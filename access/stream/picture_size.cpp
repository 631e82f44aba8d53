#include "access/stream/picture_size.h"

#include <algorithm>

#include "access/core/strings.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

using enum NoSize;
using kernel::ByteReader;

template <class Number>
Sniffed sizeOf(std::optional<Number> width, std::optional<Number> height) {
    if (!width || !height) return NeedMore;
    PictureSize size{static_cast<int>(*width), static_cast<int>(*height)};
    if (size.width <= 0 || size.height <= 0) return GiveUp;
    return size;
}

template <class Number>
Sniffed readWidthAndHeight(ByteReader& in, std::optional<Number> (ByteReader::*read)()) {
    auto width = (in.*read)();
    return sizeOf(width, (in.*read)());
}

std::optional<std::string_view> readText(ByteReader& in, size_t length) {
    if (auto bytes = in.bytes(length)) return kernel::asText(*bytes);
    return std::nullopt;
}

namespace gif {

constexpr size_t SIGNATURE_SIZE = 6;
constexpr size_t FLAGS_OFFSET = 10;
constexpr size_t FIRST_BLOCK_OFFSET = 13;
constexpr uint8_t HAS_COLOUR_TABLE = 0x80;
constexpr uint8_t COLOUR_BITS = 0x07;
constexpr size_t BYTES_PER_COLOUR = 3;
constexpr uint8_t IMAGE = ',';
constexpr uint8_t EXTENSION = '!';
constexpr uint8_t GRAPHIC_CONTROL = 0xF9;
constexpr size_t GRAPHIC_CONTROL_SIZE = 6;
constexpr size_t DESCRIPTOR_SIZE = 9;
constexpr size_t POSITION_SIZE = 4;

bool skipScreen(ByteReader& in) {
    auto flags = in.seek(FLAGS_OFFSET) ? in.u8() : std::nullopt;
    if (!flags) return false;
    size_t colours = *flags & HAS_COLOUR_TABLE ? 2 << (*flags & COLOUR_BITS) : 0;
    return in.seek(FIRST_BLOCK_OFFSET + colours * BYTES_PER_COLOUR);
}

bool skipExtension(ByteReader& in) {
    if (in.u8() == GRAPHIC_CONTROL) return in.skip(GRAPHIC_CONTROL_SIZE);
    while (auto size = in.u8()) {
        if (*size == 0) return true;
        if (!in.skip(*size)) break;
    }
    return false;
}

}  // namespace gif

namespace jpeg {

constexpr uint8_t MARKER = 0xFF;
constexpr uint8_t BASELINE_FRAME = 0xC0;
constexpr uint8_t START_OF_IMAGE = 0xD8;
constexpr uint8_t QUANTISATION_TABLES = 0xDB;
constexpr uint8_t RESTART_INTERVAL = 0xDD;
constexpr uint8_t FIRST_APPLICATION = 0xE0;
constexpr uint8_t LAST_APPLICATION = 0xEF;
constexpr uint8_t COMMENT = 0xFE;
constexpr size_t LENGTH_SIZE = 2;
constexpr size_t TABLE_SIZE = 65;
constexpr uint8_t WIDE_TABLE = 0xF0;
constexpr uint8_t SAMPLE_BITS = 8;

Sniffed readFrame(ByteReader& in) {
    auto precision = in.u8();
    if (precision && precision != SAMPLE_BITS) return GiveUp;
    auto height = in.u16be();
    return sizeOf(in.u16be(), height);
}

kernel::Result<void, NoSize> skipTables(ByteReader& in) {
    while (auto first = in.peek()) {
        if (first == MARKER) return {};
        if (*first & WIDE_TABLE) return GiveUp;
        if (!in.skip(TABLE_SIZE)) break;
    }
    return NeedMore;
}

bool isSkipped(uint8_t code) {
    return code == RESTART_INTERVAL || code == COMMENT || (code >= FIRST_APPLICATION && code <= LAST_APPLICATION);
}

}  // namespace jpeg

namespace bmp {

constexpr size_t TYPE_SIZE = 2;
constexpr size_t REST_OF_HEADER = 12;  // of the array header and the file header alike
constexpr uint32_t OLD_HEADER = 12;
constexpr uint32_t SHORTEST_NEW_HEADER = 16;
constexpr uint32_t LONGEST_NEW_HEADER = 64;
constexpr uint32_t UNALIGNED_HEADERS[] = {42, 46};

bool isNewHeader(uint32_t size) {
    if (std::ranges::count(UNALIGNED_HEADERS, size) > 0) return true;
    return size >= SHORTEST_NEW_HEADER && size <= LONGEST_NEW_HEADER && size % sizeof(uint32_t) == 0;
}

}  // namespace bmp

namespace xbm {

constexpr int MOST_LINES = 10;
constexpr std::string_view BLANKS = " \t";

bool isIdentifier(std::string_view name) {
    return !name.empty() && kernel::isAlpha(name.front()) &&
           std::ranges::all_of(name, [](char c) { return kernel::isAlnum(c) || c == '_'; });
}

void readDefinition(std::string_view line, PictureSize& size) {
    if (!skipPrefix(line, "#define")) return;
    line = kernel::trimLeft(line, BLANKS);
    std::string_view name = takeUntil(line, BLANKS);
    int value = kernel::leadingInt(line);
    if (!isIdentifier(name) || value <= 0) return;
    if (name.ends_with("_width")) size.width = value;
    if (name.ends_with("_height")) size.height = value;
}

}  // namespace xbm

}  // namespace

Sniffed HTPMImage_sniffGIF(std::string_view start) {
    ByteReader in(start);
    auto signature = readText(in, gif::SIGNATURE_SIZE);
    if (signature && signature != "GIF87a" && signature != "GIF89a") return GiveUp;
    if (!gif::skipScreen(in)) return NeedMore;

    while (auto block = in.u8()) {
        if (block == gif::IMAGE) {
            if (in.remaining() < gif::DESCRIPTOR_SIZE) break;
            in.skip(gif::POSITION_SIZE);
            return readWidthAndHeight(in, &ByteReader::u16le);
        }
        if (block != gif::EXTENSION) return GiveUp;
        if (!gif::skipExtension(in)) break;
    }
    return NeedMore;
}

Sniffed HTPMImage_sniffJPEG(std::string_view start) {
    ByteReader in(start);
    while (auto marker = in.bytes(2)) {
        if (marker->front() != jpeg::MARKER) return GiveUp;
        uint8_t code = marker->back();
        if (code == jpeg::START_OF_IMAGE) continue;

        auto length = in.u16be();
        if (!length) break;
        if (code == jpeg::BASELINE_FRAME) return jpeg::readFrame(in);
        if (code == jpeg::QUANTISATION_TABLES) {
            if (auto skipped = jpeg::skipTables(in); !skipped) return skipped.error();
        } else if (!jpeg::isSkipped(code) || *length < jpeg::LENGTH_SIZE) {
            return GiveUp;
        } else if (!in.skip(*length - jpeg::LENGTH_SIZE)) {
            break;
        }
    }
    return NeedMore;
}

Sniffed HTPMImage_sniffBMP(std::string_view start) {
    ByteReader in(start);
    auto type = readText(in, bmp::TYPE_SIZE);
    // The picture library shows the first bitmap of an array.
    if (type == "BA") type = in.skip(bmp::REST_OF_HEADER) ? readText(in, bmp::TYPE_SIZE) : std::nullopt;
    if (type != "BM") return type ? GiveUp : NeedMore;

    auto headerSize = in.skip(bmp::REST_OF_HEADER) ? in.u32le() : std::nullopt;
    if (!headerSize) return NeedMore;
    if (headerSize == bmp::OLD_HEADER) return readWidthAndHeight(in, &ByteReader::u16le);
    if (bmp::isNewHeader(*headerSize)) return readWidthAndHeight(in, &ByteReader::u32le);
    return GiveUp;
}

Sniffed HTPMImage_sniffXBM(std::string_view start) {
    PictureSize size;
    for (int lines = 0; lines < xbm::MOST_LINES; ++lines) {
        std::string_view line = takeUntil(start, "\n");
        // The number of an unfinished line may have more digits to come.
        if (!skipPrefix(start, "\n")) return NeedMore;
        xbm::readDefinition(line, size);
        if (size.width > 0 && size.height > 0) return size;
    }
    return GiveUp;
}

}  // namespace www
