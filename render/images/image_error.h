// The results of the picture readers. The first few are common to all formats; the rest come in one band each.
#pragma once

namespace images {

enum class ImageError {
    Ok = 0,
    OutOfMemory,
    NotSupported,
    BadOption,
    NotFound,
    BadMagic,
    BadSize,
    CannotRead,
    CannotWrite,

    BmpPlanes = 300,
    BmpBitCount,
    BmpHeaderSize,
    BmpCompression,
    BmpIndex,

    TiffVersion = 800,
    TiffTooManyTags,
    TiffTagType,
    TiffCorruptHeader,
    TiffMissingTag,
    TiffGreySamples,
    TiffGreyBits,
    TiffRgbSamples,
    TiffRgbBits,
    TiffPaletteSamples,
    TiffPaletteBits,
    TiffCmykSamples,
    TiffCmykBits,
    TiffModifiedHuffman,
    TiffGroup3Fax,
    TiffGroup4Fax,
    TiffCompression,
    TiffMissingColorMap,
    TiffCorruptData,
    TiffPredictor,
    TiffTooManyStrips,
    TiffTransparencyMask,
    TiffYCbCr,
    TiffPhotometric,
    TiffFillOrder,
    TiffPlanarNonRgb,
    TiffPlanarRgb,
    TiffInkSet,
    TiffOrientation,
    TiffIndex,

    GifBitsPerPixel = 1100,
    GifTerminator,
    GifCodeSize,
    GifCorruptData,

    XbmExpectedIdentifier = 1300,
    XbmUnexpectedEnd,
    XbmExpectedType,
    XbmExpectedLeftBracket,
    XbmExpectedRightBracket,
    XbmExpectedEquals,
    XbmExpectedLeftBrace,
    XbmExpectedRightBrace,
    XbmExpectedComma,
    XbmExpectedNumber,
    XbmExpectedSemicolon,
    XbmExpectedQuote,
    XbmExpectedStar,
    XbmCharsPerPixel,
    XbmExpectedHash,
};

constexpr bool failed(ImageError error) {
    return error != ImageError::Ok;
}

}  // namespace images
