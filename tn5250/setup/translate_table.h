// The two tables between the host's EBCDIC and the window's code page, and the file that replaces them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tn5250 {

namespace ebcdic {
inline constexpr uint8_t NUL = 0x00;
inline constexpr uint8_t DUP = 0x1C;
inline constexpr uint8_t FIELD_MARK = 0x1E;
inline constexpr uint8_t BLANK = 0x40;
inline constexpr uint8_t CENT = 0x4A;
inline constexpr uint8_t PERIOD = 0x4B;
inline constexpr uint8_t MINUS = 0x60;
inline constexpr uint8_t COMMA = 0x6B;
inline constexpr uint8_t COLON = 0x7A;
inline constexpr uint8_t ONE_HALF = 0xB8;
inline constexpr uint8_t ZERO = 0xF0;
inline constexpr uint8_t NINE = 0xF9;

constexpr uint8_t digitOf(uint8_t c) {
    return c & 0x0F;
}
// The last digit of a negative number carries the sign in its zone.
constexpr uint8_t withNegativeZone(uint8_t c) {
    return 0xD0 | digitOf(c);
}
}  // namespace ebcdic

struct TranslateTables {
    // Code page 850 against code page 037.
    static TranslateTables builtIn();

    void useAlternateBrackets();

    std::array<uint8_t, 256> toEbcdic;
    std::array<uint8_t, 256> toAscii;
};

enum class TranslateResult { Loaded, NotFound, NotFoundWithoutEtc, CannotOpen, UnexpectedFormat, NotSpecified };

// An empty name stands for the default file, which need not exist.
TranslateResult LoadTranslateTable(const std::optional<std::string>& name, TranslateTables& tables);
TranslateResult ReadTranslateFile(std::string_view content, TranslateTables& tables);
std::string describe(TranslateResult result, std::string_view name);

}  // namespace tn5250
