// Byte sequences, and the bounds-checked reader through which every parser takes outside bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kernel {

inline constexpr size_t KIBIBYTE = 1024;

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view asText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline void append(Bytes& out, ByteSpan more) {
    out.insert(out.end(), more.begin(), more.end());
}

template <class Unsigned>
void appendNumber(Bytes& out, Unsigned value, std::endian order) {
    for (size_t i = 0; i < sizeof value; ++i) {
        out.push_back(static_cast<uint8_t>(value >> 8 * (order == std::endian::big ? sizeof value - 1 - i : i)));
    }
}
inline void appendU16be(Bytes& out, uint16_t value) {
    appendNumber(out, value, std::endian::big);
}
inline void appendU16le(Bytes& out, uint16_t value) {
    appendNumber(out, value, std::endian::little);
}
inline void appendU32be(Bytes& out, uint32_t value) {
    appendNumber(out, value, std::endian::big);
}
inline void appendU32le(Bytes& out, uint32_t value) {
    appendNumber(out, value, std::endian::little);
}

// A cursor over bytes that it does not own. A read that does not fit gives nothing and leaves the cursor where it was.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}
    explicit ByteReader(std::string_view text) : bytes_(asBytes(text)) {}

    size_t size() const { return bytes_.size(); }
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }
    ByteSpan rest() const { return bytes_.subspan(position_); }

    bool seek(size_t position) {
        if (position > size()) return false;
        position_ = position;
        return true;
    }
    bool skip(size_t count) { return count <= remaining() && seek(position_ + count); }

    std::optional<uint8_t> peek(size_t ahead = 0) const {
        if (ahead >= remaining()) return std::nullopt;
        return bytes_[position_ + ahead];
    }
    std::optional<uint8_t> u8() {
        if (atEnd()) return std::nullopt;
        return bytes_[position_++];
    }
    std::optional<uint16_t> u16(std::endian order) { return number<uint16_t>(order); }
    std::optional<uint32_t> u32(std::endian order) { return number<uint32_t>(order); }
    std::optional<uint16_t> u16be() { return u16(std::endian::big); }
    std::optional<uint16_t> u16le() { return u16(std::endian::little); }
    std::optional<uint32_t> u32be() { return u32(std::endian::big); }
    std::optional<uint32_t> u32le() { return u32(std::endian::little); }

    std::optional<ByteSpan> bytes(size_t count) {
        if (!skip(count)) return std::nullopt;
        return bytes_.subspan(position_ - count, count);
    }
    // A reader of its own for the next `count` bytes.
    std::optional<ByteReader> sub(size_t count) {
        if (auto part = bytes(count)) return ByteReader(*part);
        return std::nullopt;
    }

private:
    template <class Unsigned>
    std::optional<Unsigned> number(std::endian order) {
        auto raw = bytes(sizeof(Unsigned));
        if (!raw) return std::nullopt;
        Unsigned value = 0;
        for (size_t i = 0; i < sizeof value; ++i) {
            value = static_cast<Unsigned>(value << 8 | (*raw)[order == std::endian::big ? i : sizeof value - 1 - i]);
        }
        return value;
    }

    ByteSpan bytes_;
    size_t position_ = 0;
};

}  // namespace kernel
