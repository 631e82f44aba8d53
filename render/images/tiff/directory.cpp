#include "render/images/tiff/directory.h"

#include <algorithm>
#include <new>

#include "platform/kernel/bytes.h"

namespace images::tiff {
namespace {

using kernel::appendU16le;
using kernel::appendU32le;
using kernel::ByteReader;
using kernel::Bytes;

constexpr std::uint16_t LITTLE_ENDIAN_MARK = 0x4949;  // "II"
constexpr std::uint16_t BIG_ENDIAN_MARK = 0x4D4D;     // "MM"
constexpr std::uint32_t FILE_HEADER_SIZE = 8;
constexpr std::size_t ENTRY_SIZE = 12;
constexpr std::size_t VALUE_FIELD_SIZE = 4;
constexpr TagNumber FIRST_PRIVATE_TAG{32'768};
constexpr std::uint32_t COLOR_MAP_CHANNELS = 3;

// A rational value is a pair of numbers.
struct ValueLayout {
    std::size_t numberSize;
    std::size_t numbers = 1;

    std::size_t size() const { return numberSize * numbers; }
};

ValueLayout layoutOf(FieldType type) {
    switch (type) {
        case FieldType::Short:
        case FieldType::SignedShort: return {2};
        case FieldType::Long:
        case FieldType::SignedLong:
        case FieldType::Float: return {4};
        case FieldType::Rational:
        case FieldType::SignedRational: return {4, 2};
        case FieldType::Double: return {8};
        default: return {1};
    }
}

class DirectoryReader {
public:
    explicit DirectoryReader(std::span<const std::uint8_t> file) : file_(file), in_(file), budget_(file.size()) {}

    DirectoryError read(int index, TiffDirectory& directory) {
        order_ = in_.u16le() == BIG_ENDIAN_MARK ? std::endian::big : std::endian::little;
        if (in_.u16(order_) != TIFF_VERSION) return DirectoryError::BadVersion;
        directory = {order_, TIFF_VERSION, {}};
        if (const auto error = seekDirectory(index); error != DirectoryError::Ok) return error;

        const auto count = in_.u16(order_);
        if (!count) return DirectoryError::Corrupt;
        if (*count > MAX_TAGS) return DirectoryError::TooManyTags;
        directory.tags.resize(*count);
        for (TiffTag& tag : directory.tags)
            if (!readEntry(tag)) return DirectoryError::Corrupt;
        return DirectoryError::Ok;
    }

private:
    DirectoryError seekDirectory(int index) {
        auto offset = in_.u32(order_);
        for (int passed = 0; passed < index; ++passed) {
            const auto count = offset && in_.seek(*offset) ? in_.u16(order_) : std::nullopt;
            if (!count || !in_.skip(*count * ENTRY_SIZE)) return DirectoryError::Corrupt;
            offset = in_.u32(order_);
            if (offset == 0u) return DirectoryError::NoSuchDirectory;
        }
        return offset && in_.seek(*offset) ? DirectoryError::Ok : DirectoryError::Corrupt;
    }

    bool readEntry(TiffTag& tag) {
        const auto entry = in_.bytes(ENTRY_SIZE);
        if (!entry) return false;
        ByteReader fields(*entry);
        tag.tag = TagNumber{*fields.u16(order_)};
        tag.type = FieldType{*fields.u16(order_)};
        tag.count = *fields.u32(order_);
        if (tag.tag >= FIRST_PRIVATE_TAG || tag.type == FieldType::Float || tag.type == FieldType::Double) return true;

        // Some writers count a colour map's colours instead of its values.
        std::uint64_t count = tag.count;
        if (tag.tag == TagNumber::ColorMap && count % COLOR_MAP_CHANNELS != 0) count *= COLOR_MAP_CHANNELS;
        tag.count = static_cast<std::uint32_t>(count);
        return readValues(fields, count * layoutOf(tag.type).size(), tag);
    }

    bool readValues(ByteReader valueField, std::uint64_t size, TiffTag& tag) {
        if (size > budget_) return false;
        budget_ -= size;

        ByteReader in = size > VALUE_FIELD_SIZE ? ByteReader(file_) : valueField;
        if (size > VALUE_FIELD_SIZE && !in.seek(*valueField.u32(order_))) return false;
        const auto values = in.bytes(size);
        if (!values) return false;
        tag.values.assign(values->begin(), values->end());
        if (order_ == std::endian::big) reverseNumbers(tag.values, layoutOf(tag.type).numberSize);
        return true;
    }

    static void reverseNumbers(Bytes& values, std::size_t numberSize) {
        for (auto number = values.begin(); number != values.end(); number += numberSize)
            std::reverse(number, number + numberSize);
    }

    std::span<const std::uint8_t> file_;
    ByteReader in_;
    std::size_t budget_;  // All values together are no larger than the file.
    std::endian order_ = std::endian::little;
};

template <class Numbers>
bool setTag(TiffTagTable& tags, TagNumber number, FieldType type, const Numbers& numbers) {
    TiffTag tag{number, type, static_cast<std::uint32_t>(std::size(numbers) / layoutOf(type).numbers), {}};
    for (const auto value : numbers) kernel::appendNumber(tag.values, value, std::endian::little);

    const auto place = std::ranges::lower_bound(tags, number, {}, &TiffTag::tag);
    if (place != tags.end() && place->tag == number) {
        *place = std::move(tag);
        return true;
    }
    if (tags.size() == MAX_TAGS) return false;
    tags.insert(place, std::move(tag));
    return true;
}

}  // namespace

std::optional<std::string_view> tiffdir_error_text(DirectoryError error) {
    switch (error) {
        case DirectoryError::OutOfMemory: return "out of memory";
        case DirectoryError::BadVersion: return "unsupported TIFF file version";
        case DirectoryError::TooManyTags: return "too many tags in TIFF file";
        case DirectoryError::BadTagType: return "bad tag data type";
        default: return std::nullopt;
    }
}

DirectoryError tiffdir_read(std::span<const std::uint8_t> file, int index, TiffDirectory& directory) try {
    return DirectoryReader(file).read(index, directory);
} catch (const std::bad_alloc&) {
    return DirectoryError::OutOfMemory;
}

const TiffTag* tiffdir_find(const TiffTagTable& tags, TagNumber number) {
    const auto found = std::ranges::find(tags, number, &TiffTag::tag);
    return found == tags.end() ? nullptr : &*found;
}

std::optional<std::int32_t> tiffdir_value_at(const TiffTag& tag, std::size_t index) {
    if (index >= tag.count || tag.tag >= FIRST_PRIVATE_TAG) return std::nullopt;
    ByteReader in(tag.values);
    in.skip(index * layoutOf(tag.type).size());
    switch (tag.type) {
        case FieldType::Byte: return in.u8();
        case FieldType::Short: return in.u16le();
        case FieldType::Long:
        case FieldType::SignedLong: return in.u32le();
        case FieldType::SignedByte: return std::optional<std::int8_t>(in.u8());
        case FieldType::SignedShort: return std::optional<std::int16_t>(in.u16le());
        default: return 0;
    }
}

std::optional<std::int32_t> tiffdir_value(const TiffTag& tag) {
    return tiffdir_value_at(tag, 0);
}

TiffDirectory tiffdir_new() {
    return {std::endian::little, TIFF_VERSION, {}};
}

bool tiffdir_add_byte(TiffTagTable& tags, TagNumber number, std::span<const std::uint8_t> values) {
    return setTag(tags, number, FieldType::Byte, values);
}

bool tiffdir_add_ascii(TiffTagTable& tags, TagNumber number, std::string_view text) {
    Bytes terminated(text.begin(), text.end());
    terminated.push_back(0);
    return setTag(tags, number, FieldType::Ascii, terminated);
}

bool tiffdir_add_short(TiffTagTable& tags, TagNumber number, std::span<const std::uint16_t> values) {
    return setTag(tags, number, FieldType::Short, values);
}

bool tiffdir_add_long(TiffTagTable& tags, TagNumber number, std::span<const std::uint32_t> values) {
    return setTag(tags, number, FieldType::Long, values);
}

bool tiffdir_add_rational(TiffTagTable& tags, TagNumber number, std::uint32_t numerator, std::uint32_t denominator) {
    const std::uint32_t pair[]{numerator, denominator};
    return setTag(tags, number, FieldType::Rational, pair);
}

std::vector<std::uint8_t> tiffdir_write(const TiffDirectory& directory) {
    constexpr std::uint32_t NO_NEXT_DIRECTORY = 0;
    Bytes out;
    appendU16le(out, LITTLE_ENDIAN_MARK);
    appendU16le(out, TIFF_VERSION);
    appendU32le(out, FILE_HEADER_SIZE);
    appendU16le(out, directory.tags.size());

    const std::size_t longValuesAt = out.size() + directory.tags.size() * ENTRY_SIZE + sizeof NO_NEXT_DIRECTORY;
    Bytes longValues;
    for (const TiffTag& tag : directory.tags) {
        appendU16le(out, static_cast<std::uint16_t>(tag.tag));
        appendU16le(out, static_cast<std::uint16_t>(tag.type));
        appendU32le(out, tag.count);
        if (tag.values.size() <= VALUE_FIELD_SIZE) {
            kernel::append(out, tag.values);
            out.resize(out.size() + VALUE_FIELD_SIZE - tag.values.size());
        } else {
            appendU32le(out, longValuesAt + longValues.size());
            kernel::append(longValues, tag.values);
            longValues.resize(longValues.size() + longValues.size() % 2);
        }
    }
    appendU32le(out, NO_NEXT_DIRECTORY);
    kernel::append(out, longValues);
    return out;
}

}  // namespace images::tiff
