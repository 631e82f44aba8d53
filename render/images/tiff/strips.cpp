// Decompresses a TIFF picture's strips and converts their samples to pixel rows.
#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "platform/kernel/bytes.h"
#include "render/images/formats.h"
#include "render/images/lzw.h"
#include "render/images/tiff/layout.h"

namespace images {
namespace tiff {
namespace {

using kernel::ByteReader;

// The decompressors may finish their last run or string beyond the size that is wanted.
constexpr std::size_t OVERRUN_ROOM = LzwStrings::MAX_LENGTH;

struct Unpacked {
    std::size_t size = 0;
    ImageError error = ImageError::Ok;
};

Unpacked copyPlain(ByteReader in, std::uint8_t* out, std::size_t wanted) {
    const auto bytes = in.bytes(wanted);
    if (!bytes) return {.error = ImageError::CannotRead};
    std::ranges::copy(*bytes, out);
    return {wanted};
}

Unpacked unpackBits(ByteReader in, std::uint8_t* out, std::size_t wanted) {
    constexpr std::uint8_t NO_OPERATION = 128;
    constexpr std::size_t REPEAT_BASE = 257;
    std::size_t size = 0;
    while (size < wanted && in.remaining() > 1) {
        const std::size_t control = *in.u8();
        if (control < NO_OPERATION) {
            const auto literal = *in.bytes(std::min(control + 1, in.remaining()));
            std::ranges::copy(literal, out + size);
            size += literal.size();
        } else if (control > NO_OPERATION) {
            std::fill_n(out + size, REPEAT_BASE - control, *in.u8());
            size += REPEAT_BASE - control;
        }
    }
    return {size};
}

// Takes codes, most significant bit first.
class CodeReader {
public:
    explicit CodeReader(ByteReader in) : in_(in) {}

    std::optional<unsigned> tiff_lzw_code(int width) {
        for (; count_ < width; count_ += 8) {
            const auto byte = in_.u8();
            if (!byte) return std::nullopt;
            buffer_ = buffer_ << 8 | *byte;
        }
        count_ -= width;
        return (buffer_ >> count_) & ((1u << width) - 1);
    }

private:
    ByteReader in_;
    unsigned buffer_ = 0;
    int count_ = 0;
};

Unpacked tiff_lzw_decode(ByteReader in, std::uint8_t* out, std::size_t wanted) {
    constexpr int ROOT_BITS = 8;
    CodeReader codes(in);
    LzwStrings strings(ROOT_BITS);
    int width = ROOT_BITS + 1;
    std::size_t size = 0;
    while (size < wanted) {
        const auto code = codes.tiff_lzw_code(width);
        if (!code) return {.error = ImageError::CannotRead};
        if (*code == strings.endCode()) break;
        if (*code == strings.clearCode()) {
            strings.clear();
            width = ROOT_BITS + 1;
            continue;
        }
        const std::size_t length = strings.expand(*code, out + size);
        if (length == 0) return {.error = ImageError::TiffCorruptData};
        size += length;
        // TIFF widens its codes one code before it has to.
        if (strings.nextFreeCode() + 1 == 1u << width && width < LzwStrings::MAX_CODE_BITS) ++width;
    }
    return {size};
}

Unpacked tiff_read_strip(Compression compression, ByteReader in, std::uint8_t* out, std::size_t wanted) {
    switch (compression) {
        case Compression::Lzw: return tiff_lzw_decode(in, out, wanted);
        case Compression::PackBits: return unpackBits(in, out, wanted);
        default: return copyPlain(in, out, wanted);
    }
}

// Samples beyond the third, such as alpha, are dropped.
void tiff_rgb_to_bgr(std::span<const std::uint8_t> samples, std::size_t samplesPerPixel, std::uint8_t* out) {
    for (; samples.size() >= samplesPerPixel; samples = samples.subspan(samplesPerPixel))
        out = std::reverse_copy(samples.begin(), samples.begin() + RGB_SAMPLES, out);
}

void cmykToBgr(std::span<const std::uint8_t> samples, std::uint8_t* out) {
    enum Ink { Cyan, Magenta, Yellow, Black };
    for (; samples.size() >= CMYK_SAMPLES; samples = samples.subspan(CMYK_SAMPLES))
        for (const Ink ink : {Yellow, Magenta, Cyan}) *out++ = std::max(FULL_LEVEL - samples[ink] - samples[Black], 0);
}

void planeToBgr(std::span<const std::uint8_t> samples, int plane, std::uint8_t* out) {
    const int channel = RGB_SAMPLES - 1 - plane;
    for (std::size_t x = 0; x < samples.size(); ++x) out[x * TRUE_COLOUR_BYTES + channel] = samples[x];
}

class StripDecoder {
public:
    StripDecoder(const ImageFile& file, ImageHeader& header, PixelRows pixels)
        : file_(file), header_(header), layout_(stateOf<TiffLayout>(header)), pixels_(pixels) {
        const std::size_t samples = layout_.planes == Planes::Separate ? 1 : layout_.samplesPerPixel;
        rowSize_ = (samples * layout_.bitsPerSample * header.width + 7) / 8;
        starts_ = layout_.stripOffsets;
        std::ranges::sort(starts_);
    }

    ImageError tiff_decode_image() {
        if (rowSize_ > (MAX_BLOCK_SIZE - OVERRUN_ROOM) / layout_.rowsPerStrip) return ImageError::BadSize;
        auto scratch = PixelBlock::allocate(rowSize_ * layout_.rowsPerStrip + OVERRUN_ROOM);
        if (!scratch) return ImageError::OutOfMemory;
        scratch_ = std::move(*scratch);
        return tiff_decode_planes();
    }

private:
    ImageError tiff_decode_planes() {
        const std::span offsets = layout_.stripOffsets;
        const std::size_t perPlane = offsets.size() / layout_.planeCount();
        for (int plane = 0; plane < layout_.planeCount(); ++plane) {
            const auto error = tiff_decode_strips(offsets.subspan(plane * perPlane, perPlane), plane);
            if (failed(error)) return error;
        }
        return ImageError::Ok;
    }

    ImageError tiff_decode_strips(std::span<const std::uint32_t> offsets, int plane) {
        int firstRow = 0;
        for (const std::uint32_t offset : offsets) {
            if (const auto error = tiff_decode_strip(offset, firstRow, plane); failed(error)) return error;
            firstRow += layout_.rowsPerStrip;
        }
        return ImageError::Ok;
    }

    // A strip that ends early is shown as far as it goes. Only the rows that the caller's allowance admits are
    // unpacked.
    ImageError tiff_decode_strip(std::uint32_t offset, int firstRow, int plane) {
        const int rows = std::min(layout_.rowsPerStrip, header_.height - firstRow);
        int allowed = 0;
        while (allowed < rows && admitFromTop(header_, fromTop(firstRow + allowed))) ++allowed;
        const std::size_t wanted = rowSize_ * allowed;
        const auto [size, error] =
            tiff_read_strip(layout_.compression, ByteReader(stripData(offset)), scratch_.bytes().data(), wanted);
        if (failed(error)) return error;

        auto rest = scratch_.bytes().first(std::min(size, wanted));
        for (int row = firstRow; !rest.empty(); ++row) {
            const auto samples = rest.first(std::min(rowSize_, rest.size()));
            storeRow(samples, row, plane);
            rest = rest.subspan(samples.size());
        }
        return allowed < rows ? ImageError::OutOfMemory : ImageError::Ok;
    }

    int fromTop(int row) const {
        return layout_.orientation == Orientation::TopRowFirst ? row : header_.height - 1 - row;
    }

    // A strip's bytes end where the next strip begins, and a second strip at the same place has none: strips that
    // shared their data would let a few bytes fill the whole picture.
    std::span<const std::uint8_t> stripData(std::uint32_t offset) {
        const auto start = std::ranges::lower_bound(starts_, offset);
        if (start == starts_.end() || *start != offset || taken_.contains(offset)) return {};
        taken_.insert(offset);
        const auto next = std::ranges::upper_bound(starts_, offset);
        const std::span<const std::uint8_t> rest = bytesFrom(file_, offset);
        if (next == starts_.end()) return rest;
        return rest.first(std::min<std::size_t>(rest.size(), *next - offset));
    }

    void storeRow(std::span<const std::uint8_t> samples, int row, int plane) {
        std::uint8_t* out = rowFromTop(header_, pixels_, fromTop(row)).data();
        if (layout_.planes == Planes::Separate) {
            planeToBgr(samples, plane, out);
        } else if (layout_.photometric == Photometric::Rgb) {
            tiff_rgb_to_bgr(samples, layout_.samplesPerPixel, out);
        } else if (layout_.photometric == Photometric::Separated) {
            cmykToBgr(samples, out);
        } else if (layout_.predictor == Predictor::Horizontal) {
            std::partial_sum(samples.begin(), samples.end(), out);
        } else {
            std::ranges::copy(samples, out);
        }
    }

    const ImageFile& file_;
    ImageHeader& header_;
    const TiffLayout& layout_;
    PixelRows pixels_;
    std::size_t rowSize_;  // of one plane, as the file stores it
    PixelBlock scratch_;
    std::vector<std::uint32_t> starts_;  // of every strip, in the order of the file
    std::set<std::uint32_t> taken_;
};

}  // namespace
}  // namespace tiff

ImageError tiff_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    return tiff::StripDecoder(file, header, pixels).tiff_decode_image();
}

}  // namespace images
