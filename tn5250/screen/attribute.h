// The 5250 screen attributes, and the colour words in which the engine describes a cell's look to the display.
#pragma once

#include <array>
#include <cstdint>

namespace tn5250 {

namespace attribute {
inline constexpr uint8_t NORMAL = 0x20;
inline constexpr uint8_t INTENSIFIED = 0x22;
inline constexpr uint8_t INTENSIFIED_REVERSE = 0x23;
inline constexpr uint8_t UNDERSCORED = 0x24;
inline constexpr uint8_t NON_DISPLAY = 0x27;
inline constexpr uint8_t RED = 0x28;
inline constexpr uint8_t BLUE = 0x3A;
inline constexpr uint8_t LAST = 0x3F;
}  // namespace attribute

constexpr bool isAttribute(uint8_t byte) {
    return byte >= attribute::NORMAL && byte <= attribute::LAST;
}
constexpr bool isNonDisplay(uint8_t byte) {
    return (byte & attribute::NON_DISPLAY) == attribute::NON_DISPLAY;
}

using ColourWord = uint16_t;

namespace colour_word {
inline constexpr ColourWord COLOUR = 0x0F;
inline constexpr ColourWord REVERSE = 0x10;
inline constexpr ColourWord UNDERLINE = 0x20;
inline constexpr ColourWord BLINK = 0x40;
inline constexpr ColourWord HIDDEN = 0x08;
}  // namespace colour_word

// clang-format off
inline constexpr std::array<ColourWord, 32> ATTRIBUTE_COLOURS = {
    0x01, 0x11, 0x02, 0x12, 0x21, 0x31, 0x22, 0x08,
    0x03, 0x13, 0x43, 0x53, 0x23, 0x33, 0x63, 0x08,
    0x24, 0x34, 0x25, 0x35, 0x24, 0x34, 0x25, 0x08,
    0x06, 0x16, 0x07, 0x17, 0x26, 0x36, 0x27, 0x08,
};
// clang-format on

constexpr ColourWord colourWordOf(uint8_t attributeByte) {
    return ATTRIBUTE_COLOURS[attributeByte % ATTRIBUTE_COLOURS.size()];
}

}  // namespace tn5250
