// Reads a TIFF directory and checks that it describes a kind of picture that can be decoded.
#include <algorithm>

#include "render/images/formats.h"
#include "render/images/options.h"
#include "render/images/tiff/directory.h"
#include "render/images/tiff/layout.h"

namespace images {
namespace tiff {
namespace {

constexpr std::string_view ERROR_TEXTS[]{
    "version number not 42",
    "too many tags in file",
    "bad tag type",
    "corrupt header",
    "ImageWidth, ImageLength or StripOffsets tag missing",
    "SamplesPerPixel tag must be 1 for bitmap or greyscale file",
    "BitsPerSample tag must be 1,4 or 8 for bitmap or greyscale file",
    "SamplesPerPixel tag must be 3 or more for RGB file",
    "BitsPerSample tag must be 8 for RGB file",
    "SamplesPerPixel tag must be 1 for palettised file",
    "BitsPerSample tag must be 1,4 or 8 for paletteised file",
    "SamplesPerPixel tag must be 4 for CMYK file",
    "BitsPerSample tag must be 8 for CMYK file",
    "Compression tag is CCITT 1D Modified Huffman, not supported",
    "Compression tag is CCITT T.4 G3 Facsimile, not supported",
    "Compression tag is CCITT T.6 G4 Facsimile, not supported",
    "Compression tag not uncompressed, PackBits or LZW, not supported",
    "ColorMap tag missing",
    "encoded data is corrupt",
    "Predictor tag bad",
    "too many strips",
    "PhotometricInterpretation tag is transparency mask, not supported",
    "PhotometricInterpreation tag is Y-Cb-Cr colour space, not supported",
    "PhotometricInterpretation tag unsupported/bad",
    "FillOrder tag must be 1",
    "PlanarConfiguration tag must be 1 for non RGB files",
    "PlanarConfiguration tag must be 1 or 2 for RGB files",
    "InkSet tag indicates non-CMYK colour seperations",
    "Orientation tag must be 1 or 4",
    "less bitmaps in file than index requested",
};

constexpr std::int64_t MAX_STRIPS = 300;
constexpr int HIGH_BIT_FIRST = 1;
constexpr int CMYK_INKS = 1;

ImageError asImageError(DirectoryError error) {
    switch (error) {
        case DirectoryError::Ok: return ImageError::Ok;
        case DirectoryError::OutOfMemory: return ImageError::OutOfMemory;
        case DirectoryError::BadVersion: return ImageError::TiffVersion;
        case DirectoryError::TooManyTags: return ImageError::TiffTooManyTags;
        case DirectoryError::NoSuchDirectory: return ImageError::TiffIndex;
        default: return ImageError::TiffCorruptHeader;
    }
}

// The first check that fails decides the result.
class HeaderChecker {
public:
    HeaderChecker(const TiffTagTable& tags, TiffLayout& layout) : tags_(tags), layout_(layout) {}

    ImageError check(ImageHeader& header) {
        for (const auto step : {&HeaderChecker::readTags, &HeaderChecker::checkColours, &HeaderChecker::checkSize,
                                &HeaderChecker::readStrips, &HeaderChecker::checkCompression,
                                &HeaderChecker::checkArrangement, &HeaderChecker::checkPredictor}) {
            if (const auto error = (this->*step)(); failed(error)) return error;
        }
        header = {.width = width_, .height = height_, .bitsPerPixel = bitsPerPixel()};
        return ImageError::Ok;
    }

private:
    template <class Value>
    Value tiff_tag_value_or(TagNumber number, Value fallback) {
        const TiffTag* tag = tiffdir_find(tags_, number);
        if (!tag) return fallback;
        const auto value = tiffdir_value(*tag);
        sawEmptyTag_ |= !value;
        return static_cast<Value>(value.value_or(0));
    }

    int bitsPerPixel() const {
        const bool trueColour =
            layout_.photometric == Photometric::Rgb || layout_.photometric == Photometric::Separated;
        return trueColour ? TRUE_COLOUR_BITS : layout_.bitsPerSample;
    }

    ImageError readTags() {
        for (const auto needed : {TagNumber::ImageWidth, TagNumber::ImageLength, TagNumber::StripOffsets})
            if (!tiffdir_find(tags_, needed)) return ImageError::TiffMissingTag;

        width_ = tiff_tag_value_or(TagNumber::ImageWidth, 0);
        height_ = tiff_tag_value_or(TagNumber::ImageLength, 0);
        rowsPerStrip_ = tiff_tag_value_or<std::uint32_t>(TagNumber::RowsPerStrip, height_);
        fillOrder_ = tiff_tag_value_or(TagNumber::FillOrder, HIGH_BIT_FIRST);
        inkSet_ = tiff_tag_value_or(TagNumber::InkSet, CMYK_INKS);
        layout_.samplesPerPixel = tiff_tag_value_or(TagNumber::SamplesPerPixel, 1);
        layout_.bitsPerSample = tiff_tag_value_or(TagNumber::BitsPerSample, 1);
        layout_.compression = tiff_tag_value_or(TagNumber::Compression, Compression::None);
        layout_.photometric = tiff_tag_value_or(TagNumber::PhotometricInterpretation, Photometric::BlackIsZero);
        layout_.orientation = tiff_tag_value_or(TagNumber::Orientation, Orientation::TopRowFirst);
        layout_.planes = tiff_tag_value_or(TagNumber::PlanarConfiguration, Planes::Interleaved);
        layout_.predictor = tiff_tag_value_or(TagNumber::Predictor, Predictor::None);
        return sawEmptyTag_ ? ImageError::TiffCorruptHeader : ImageError::Ok;
    }

    ImageError checkColours() {
        const int samples = layout_.samplesPerPixel;
        const int bits = layout_.bitsPerSample;
        switch (layout_.photometric) {
            case Photometric::WhiteIsZero:
            case Photometric::BlackIsZero:
                if (samples != 1) return ImageError::TiffGreySamples;
                return isPaletteDepth(bits) ? makeGreyRamp() : ImageError::TiffGreyBits;
            case Photometric::Rgb:
                if (samples < RGB_SAMPLES) return ImageError::TiffRgbSamples;
                return bits == 8 ? ImageError::Ok : ImageError::TiffRgbBits;
            case Photometric::Palette:
                if (samples != 1) return ImageError::TiffPaletteSamples;
                return isPaletteDepth(bits) ? readColorMap() : ImageError::TiffPaletteBits;
            case Photometric::Separated:
                if (samples != CMYK_SAMPLES) return ImageError::TiffCmykSamples;
                if (bits != 8) return ImageError::TiffCmykBits;
                return inkSet_ == CMYK_INKS ? ImageError::Ok : ImageError::TiffInkSet;
            case Photometric::TransparencyMask: return ImageError::TiffTransparencyMask;
            case Photometric::YCbCr: return ImageError::TiffYCbCr;
            default: return ImageError::TiffPhotometric;
        }
    }

    ImageError makeGreyRamp() {
        const int last = (1 << layout_.bitsPerSample) - 1;
        for (int i = 0; i <= last; ++i) {
            const int level = i * FULL_LEVEL / last;
            const std::uint8_t grey = layout_.photometric == Photometric::WhiteIsZero ? FULL_LEVEL - level : level;
            layout_.palette[i] = {grey, grey, grey};
        }
        return ImageError::Ok;
    }

    ImageError readColorMap() {
        const TiffTag* map = tiffdir_find(tags_, TagNumber::ColorMap);
        if (!map) return ImageError::TiffMissingColorMap;
        const std::size_t colours = 1u << layout_.bitsPerSample;
        if (map->count < RGB_SAMPLES * colours) return ImageError::TiffCorruptHeader;

        const auto takeBytes = [&](int shift) {
            const auto byteAt = [&](std::size_t i) -> std::uint8_t { return *tiffdir_value_at(*map, i) >> shift; };
            for (std::size_t i = 0; i < colours; ++i)
                layout_.palette[i] = {byteAt(i), byteAt(colours + i), byteAt(2 * colours + i)};
        };
        takeBytes(8);
        // Some writers put 8-bit values into the 16-bit fields.
        if (layout_.palette == Palette{}) takeBytes(0);
        return ImageError::Ok;
    }

    ImageError checkSize() {
        return isAcceptableSize(bitsPerPixel(), width_, height_) ? ImageError::Ok : ImageError::BadSize;
    }

    ImageError readStrips() {
        if (rowsPerStrip_ == 0) return ImageError::TiffCorruptHeader;
        layout_.rowsPerStrip = std::min<std::uint32_t>(rowsPerStrip_, height_);
        const std::int64_t strips = std::int64_t{(height_ - 1) / layout_.rowsPerStrip + 1} * layout_.planeCount();
        if (strips > MAX_STRIPS) return ImageError::TiffTooManyStrips;

        const TiffTag& offsets = *tiffdir_find(tags_, TagNumber::StripOffsets);
        for (int strip = 0; strip < strips; ++strip) {
            const auto offset = tiffdir_value_at(offsets, strip);
            if (!offset) return ImageError::TiffCorruptHeader;
            layout_.stripOffsets.push_back(*offset);
        }
        return ImageError::Ok;
    }

    ImageError checkCompression() {
        switch (layout_.compression) {
            case Compression::None:
            case Compression::Lzw:
            case Compression::PackBits: return ImageError::Ok;
            case Compression::ModifiedHuffman: return ImageError::TiffModifiedHuffman;
            case Compression::Group3Fax: return ImageError::TiffGroup3Fax;
            case Compression::Group4Fax: return ImageError::TiffGroup4Fax;
            default: return ImageError::TiffCompression;
        }
    }

    ImageError checkArrangement() {
        if (layout_.orientation != Orientation::TopRowFirst && layout_.orientation != Orientation::BottomRowFirst)
            return ImageError::TiffOrientation;
        if (fillOrder_ != HIGH_BIT_FIRST) return ImageError::TiffFillOrder;
        if (layout_.planes == Planes::Interleaved) return ImageError::Ok;
        if (layout_.photometric != Photometric::Rgb) return ImageError::TiffPlanarNonRgb;
        return layout_.planes == Planes::Separate ? ImageError::Ok : ImageError::TiffPlanarRgb;
    }

    ImageError checkPredictor() {
        const bool canBeUndone = layout_.predictor == Predictor::Horizontal &&
                                 layout_.compression == Compression::Lzw && layout_.bitsPerSample == 8 &&
                                 layout_.samplesPerPixel == 1;
        return layout_.predictor == Predictor::None || canBeUndone ? ImageError::Ok : ImageError::TiffPredictor;
    }

    const TiffTagTable& tags_;
    TiffLayout& layout_;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t rowsPerStrip_ = 0;
    int fillOrder_ = 0;
    int inkSet_ = 0;
    bool sawEmptyTag_ = false;
};

}  // namespace
}  // namespace tiff

ImageFormatInfo tiff_query() {
    return {"TIFF", "Tagged Image File Format support (almost TIFF 6.0 Baseline)", "TIF TIFF", WIDE_FORMAT_FLAGS};
}

ImageError tiff_read_header(const ImageFile& file, ImageHeader& header, std::string_view options) {
    tiff::TiffDirectory directory;
    const auto outcome = tiffdir_read(file.bytes, indexOption(options, 0), directory);
    if (const auto error = tiff::asImageError(outcome); failed(error)) return error;

    auto layout = std::make_unique<tiff::TiffLayout>();
    if (const auto error = tiff::HeaderChecker(directory.tags, *layout).check(header); failed(error)) return error;
    header.state = std::move(layout);
    return ImageError::Ok;
}

ImageError tiff_read_palette(const ImageFile&, ImageHeader& header, Palette& palette) {
    if (header.bitsPerPixel < TRUE_COLOUR_BITS)
        std::copy_n(stateOf<tiff::TiffLayout>(header).palette.begin(), 1 << header.bitsPerPixel, palette.begin());
    return ImageError::Ok;
}

ImageError tiff_write() {
    return ImageError::Ok;
}

std::optional<std::string_view> tiff_error_text(ImageError error) {
    return bandText(error, ImageError::TiffVersion, tiff::ERROR_TEXTS);
}

}  // namespace images
