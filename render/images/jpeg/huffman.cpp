#include "render/images/jpeg/huffman.h"

#include <algorithm>
#include <vector>

namespace images::jpeg {
namespace {

constexpr int SIZE_BITS = 4;
constexpr std::uint8_t MAX_SIZE = 15;
constexpr std::uint8_t END_OF_BLOCK_SYMBOL = 0x00;

using Counts = std::array<std::uint8_t, HuffmanTable::MAX_CODE_LENGTH>;

constexpr Counts LUMINANCE_DC_COUNTS{0, 1, 5, 1, 1, 1, 1, 1, 1};
constexpr Counts CHROMINANCE_DC_COUNTS{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::uint8_t DC_SYMBOLS[]{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr Counts LUMINANCE_AC_COUNTS{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125};
constexpr Counts CHROMINANCE_AC_COUNTS{0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 119};

// The symbols with codes of fewer than 16 bits.
constexpr std::uint8_t LUMINANCE_AC_COMMON[]{
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82};
constexpr std::uint8_t CHROMINANCE_AC_COMMON[]{0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12,
                                               0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14,
                                               0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15,
                                               0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1};

// All other baseline symbols follow in ascending order.
std::vector<std::uint8_t> withRareSymbols(std::span<const std::uint8_t> common) {
    constexpr int MAX_RUN = 15, MAX_BASELINE_SIZE = 10;
    std::vector<std::uint8_t> symbols(common.begin(), common.end());
    for (int run = 0; run <= MAX_RUN; ++run) {
        for (int size = 1; size <= MAX_BASELINE_SIZE; ++size) {
            const std::uint8_t symbol = run << SIZE_BITS | size;
            if (std::ranges::find(common, symbol) == common.end()) symbols.push_back(symbol);
        }
    }
    return symbols;
}

// Magnitudes with a leading zero bit stand for the negative values of their size.
int extend(int magnitude, int size) {
    return magnitude < 1 << (size - 1) ? magnitude - (1 << size) + 1 : magnitude;
}

}  // namespace

std::optional<HuffmanTable> HuffmanTable::build(TableClass tableClass,
                                                std::span<const std::uint8_t, MAX_CODE_LENGTH> counts,
                                                std::span<const std::uint8_t> symbols) {
    if (symbols.size() > MAX_SYMBOLS) return std::nullopt;
    if (tableClass == TableClass::Dc && std::ranges::any_of(symbols, [](auto size) { return size > MAX_SIZE; }))
        return std::nullopt;

    HuffmanTable table(tableClass);
    std::ranges::copy(symbols, table.symbols_.begin());
    for (int length = 1; length <= MAX_CODE_LENGTH; ++length) {
        const CodeRange& shorter = table.ranges_[length - 1];
        const CodeRange range{2 * (shorter.firstCode + shorter.count), counts[length - 1],
                              shorter.firstSymbol + shorter.count};
        if (range.firstCode + range.count > 1u << length) return std::nullopt;
        table.ranges_[length] = range;
    }
    table.fillLookahead();
    return table;
}

HuffmanTable HuffmanTable::standardLuminance(TableClass tableClass) {
    if (tableClass == TableClass::Dc) return *build(tableClass, LUMINANCE_DC_COUNTS, DC_SYMBOLS);
    return *build(tableClass, LUMINANCE_AC_COUNTS, withRareSymbols(LUMINANCE_AC_COMMON));
}

HuffmanTable HuffmanTable::standardChrominance(TableClass tableClass) {
    if (tableClass == TableClass::Dc) return *build(tableClass, CHROMINANCE_DC_COUNTS, DC_SYMBOLS);
    return *build(tableClass, CHROMINANCE_AC_COUNTS, withRareSymbols(CHROMINANCE_AC_COMMON));
}

// The window holds the stream's next bits at its top. A pattern that is no code reads as symbol 0.
Coefficient HuffmanTable::decodeBitByBit(std::uint32_t window) const {
    for (int length = 1; length <= MAX_CODE_LENGTH; ++length) {
        const CodeRange& range = ranges_[length];
        const unsigned offset = (window >> (WINDOW_BITS - length)) - range.firstCode;
        if (offset < range.count) return interpret(symbols_[range.firstSymbol + offset], length, window);
    }
    return interpret(0, MAX_CODE_LENGTH, window);
}

Coefficient HuffmanTable::interpret(std::uint8_t symbol, int codeLength, std::uint32_t window) const {
    const int size = symbol & MAX_SIZE;
    const bool endsBlock = class_ == TableClass::Ac && symbol == END_OF_BLOCK_SYMBOL;
    Coefficient coefficient;
    coefficient.value = size == 0 ? 0 : extend((window << codeLength) >> (WINDOW_BITS - size), size);
    coefficient.zerosBefore = endsBlock ? Coefficient::END_OF_BLOCK : symbol >> SIZE_BITS;
    coefficient.bits = codeLength + size;
    return coefficient;
}

void HuffmanTable::fillLookahead() {
    for (std::uint32_t pattern = 0; pattern < lookahead_.size(); ++pattern) {
        const Coefficient found = decodeBitByBit(pattern << (WINDOW_BITS - LOOKAHEAD_BITS));
        if (found.bits <= LOOKAHEAD_BITS) lookahead_[pattern] = found;
    }
}

}  // namespace images::jpeg
