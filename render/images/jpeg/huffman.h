// The entropy coding of a baseline JPEG scan: the bit reader and the Huffman tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace images::jpeg {

// Reads entropy-coded data, most significant bit first. From a marker or the end of the file on, all bits are zero,
// and once a code has taken one of those the data has run out.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : rest_(data) {}

    // Afterwards one code and its magnitude can be taken.
    void refill() {
        if (count_ >= LONGEST_STEP) return;
        while (count_ <= BUFFER_BITS - 8) {
            if (atEnd()) padding_ += 8;
            buffer_ |= std::uint64_t{nextByte()} << (BUFFER_BITS - 8 - count_);
            count_ += 8;
        }
    }

    // The padding lies behind every bit of the data.
    bool exhausted() const { return count_ < padding_; }

    // At least one bit.
    unsigned peek(int bits) const { return static_cast<unsigned>(buffer_ >> (BUFFER_BITS - bits)); }

    void skip(int bits) {
        buffer_ <<= bits;
        count_ -= bits;
    }

    // Steps over a restart marker, whatever its number.
    void restart() { *this = BitReader(rest_.size() < MARKER_SIZE ? rest_.last(0) : rest_.subspan(MARKER_SIZE)); }

private:
    static constexpr int BUFFER_BITS = 64;
    static constexpr int LONGEST_STEP = 31;
    static constexpr std::size_t MARKER_SIZE = 2;
    static constexpr std::uint8_t ESCAPE = 0xFF;

    bool atEnd() const {
        return rest_.empty() || (rest_[0] == ESCAPE && (rest_.size() < MARKER_SIZE || rest_[1] != 0));
    }

    std::uint8_t nextByte() {
        if (rest_.empty()) return 0;
        const std::uint8_t byte = rest_[0];
        if (byte != ESCAPE) [[likely]] {
            rest_ = rest_.subspan(1);
            return byte;
        }
        const bool stuffed = rest_.size() >= MARKER_SIZE && rest_[1] == 0;
        if (!stuffed) return 0;
        rest_ = rest_.subspan(MARKER_SIZE);
        return ESCAPE;
    }

    std::span<const std::uint8_t> rest_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
    int padding_ = 0;  // zero bits at the end of the buffer, which come from no data
};

enum class TableClass { Dc, Ac };

// One code with the magnitude bits behind it.
struct Coefficient {
    static constexpr std::uint8_t END_OF_BLOCK = 255;

    std::int16_t value = 0;
    std::uint8_t zerosBefore = 0;  // or END_OF_BLOCK
    std::uint8_t bits = 0;
};

class HuffmanTable {
public:
    static constexpr int MAX_CODE_LENGTH = 16;
    static constexpr std::size_t MAX_SYMBOLS = 256;

    // There are as many symbols as the counts add up to. None when they are too many, when more codes are counted
    // than a length has room for, or when a DC symbol is no size.
    static std::optional<HuffmanTable> build(TableClass tableClass,
                                             std::span<const std::uint8_t, MAX_CODE_LENGTH> counts,
                                             std::span<const std::uint8_t> symbols);

    // The typical tables of T.81 Annex K.3.
    static HuffmanTable standardLuminance(TableClass tableClass);
    static HuffmanTable standardChrominance(TableClass tableClass);

    Coefficient decode(BitReader& reader) const {
        reader.refill();
        Coefficient found = lookahead_[reader.peek(LOOKAHEAD_BITS)];
        if (found.bits == 0) [[unlikely]]
            found = decodeBitByBit(reader.peek(WINDOW_BITS));
        reader.skip(found.bits);
        return found;
    }

private:
    static constexpr int LOOKAHEAD_BITS = 10;
    static constexpr int WINDOW_BITS = 32;

    // The codes of one length are consecutive numbers.
    struct CodeRange {
        unsigned firstCode = 0;
        unsigned count = 0;
        unsigned firstSymbol = 0;
    };

    explicit HuffmanTable(TableClass tableClass) : class_(tableClass) {}

    Coefficient decodeBitByBit(std::uint32_t window) const;
    Coefficient interpret(std::uint8_t symbol, int codeLength, std::uint32_t window) const;
    void fillLookahead();

    TableClass class_;
    std::array<CodeRange, MAX_CODE_LENGTH + 1> ranges_{};
    std::array<std::uint8_t, MAX_SYMBOLS> symbols_{};
    std::array<Coefficient, 1 << LOOKAHEAD_BITS> lookahead_{};
};

}  // namespace images::jpeg
