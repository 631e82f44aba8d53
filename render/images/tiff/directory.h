// One image file directory of a TIFF file: its tags and their values, read into memory or built and written.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace images::tiff {

enum class TagNumber : std::uint16_t {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    PhotometricInterpretation = 262,
    FillOrder = 266,
    StripOffsets = 273,
    Orientation = 274,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    PlanarConfiguration = 284,
    Predictor = 317,
    ColorMap = 320,
    InkSet = 332,
};

enum class FieldType : std::uint16_t {
    Byte = 1,
    Ascii,
    Short,
    Long,
    Rational,
    SignedByte,
    Undefined,
    SignedShort,
    SignedLong,
    SignedRational,
    Float,
    Double,
};

struct TiffTag {
    TagNumber tag;
    FieldType type;
    std::uint32_t count;
    // Little-endian whatever the file is. Empty for private tags and floating-point ones.
    std::vector<std::uint8_t> values;
};

inline constexpr std::uint16_t TIFF_VERSION = 42;
inline constexpr std::size_t MAX_TAGS = 200;

using TiffTagTable = std::vector<TiffTag>;

struct TiffDirectory {
    std::endian byteOrder = std::endian::little;
    std::uint16_t version = 0;
    TiffTagTable tags;
};

enum class DirectoryError { Ok, OutOfMemory, BadVersion, TooManyTags, BadTagType, NoSuchDirectory, Corrupt };

std::optional<std::string_view> tiffdir_error_text(DirectoryError error);

// Directories are counted from 0.
DirectoryError tiffdir_read(std::span<const std::uint8_t> file, int index, TiffDirectory& directory);

// The first tag with that number, or null.
const TiffTag* tiffdir_find(const TiffTagTable& tags, TagNumber number);

// None beyond the tag's values; 0 for a type that is no integer.
std::optional<std::int32_t> tiffdir_value_at(const TiffTag& tag, std::size_t index);
std::optional<std::int32_t> tiffdir_value(const TiffTag& tag);

TiffDirectory tiffdir_new();

// Insert a tag in the order of the numbers, or set the values of the one that is there. False when the table is full.
bool tiffdir_add_byte(TiffTagTable& tags, TagNumber number, std::span<const std::uint8_t> values);
bool tiffdir_add_ascii(TiffTagTable& tags, TagNumber number, std::string_view text);
bool tiffdir_add_short(TiffTagTable& tags, TagNumber number, std::span<const std::uint16_t> values);
bool tiffdir_add_long(TiffTagTable& tags, TagNumber number, std::span<const std::uint32_t> values);
bool tiffdir_add_rational(TiffTagTable& tags, TagNumber number, std::uint32_t numerator, std::uint32_t denominator);

// A little-endian file that holds just this directory.
std::vector<std::uint8_t> tiffdir_write(const TiffDirectory& directory);

}  // namespace images::tiff
