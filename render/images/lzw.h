// The string table of LZW decoding, which GIF and TIFF share. They differ in how codes are packed and widened.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace images {

class LzwStrings {
public:
    static constexpr int MAX_CODE_BITS = 12;
    static constexpr unsigned MAX_CODES = 1u << MAX_CODE_BITS;
    // No string is longer.
    static constexpr std::size_t MAX_LENGTH = MAX_CODES;

    // The first 2^rootBits codes stand for their own low byte.
    explicit LzwStrings(int rootBits) : clearCode_(1u << rootBits) {
        for (unsigned code = 0; code < clearCode_; ++code) {
            const auto byte = static_cast<std::uint8_t>(code);
            entries_[code] = {.prefix = 0, .length = 1, .first = byte, .last = byte};
        }
        clear();
    }

    unsigned clearCode() const { return clearCode_; }
    unsigned endCode() const { return clearCode_ + 1; }
    unsigned nextFreeCode() const { return nextFree_; }

    void clear() {
        nextFree_ = endCode() + 1;
        previous_ = NONE;
    }

    // Writes the string of a code other than clear and end to `out`, which has room for MAX_LENGTH bytes, and
    // learns a new one. Gives its length, or 0 when a cleared table is asked for a string it cannot have.
    std::size_t expand(unsigned code, std::uint8_t* out) {
        if (previous_ == NONE) {
            if (code >= clearCode_) return 0;
        } else if (nextFree_ < MAX_CODES) {
            // A code that is not yet known stands for the very string that is being learnt.
            const bool known = code < nextFree_;
            if (!known) code = nextFree_;
            learn(entries_[known ? code : previous_].first);
        }
        previous_ = code;

        const std::size_t length = entries_[code].length;
        for (std::size_t i = length; i-- > 0; code = entries_[code].prefix) out[i] = entries_[code].last;
        return length;
    }

private:
    static constexpr unsigned NONE = MAX_CODES;

    struct Entry {
        std::uint16_t prefix;
        std::uint16_t length;
        std::uint8_t first;
        std::uint8_t last;
    };

    void learn(std::uint8_t last) {
        const Entry& prefix = entries_[previous_];
        entries_[nextFree_++] = {static_cast<std::uint16_t>(previous_), static_cast<std::uint16_t>(prefix.length + 1),
                                 prefix.first, last};
    }

    std::array<Entry, MAX_CODES> entries_{};
    unsigned clearCode_;
    unsigned nextFree_ = 0;
    unsigned previous_ = NONE;
};

}  // namespace images
