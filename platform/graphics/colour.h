// Colours, and the sixteen that have an index.
#pragma once

#include <array>
#include <cstdint>

namespace gfx {

// 0xRRGGBB
using Colour = std::uint32_t;

inline constexpr Colour CLR_WHITE = 0xFFFFFF;
inline constexpr Colour CLR_BLUE = 0x0000FF;
inline constexpr Colour CLR_RED = 0xFF0000;
inline constexpr Colour CLR_PINK = 0xFF00FF;
inline constexpr Colour CLR_GREEN = 0x00FF00;
inline constexpr Colour CLR_CYAN = 0x00FFFF;
inline constexpr Colour CLR_YELLOW = 0xFFFF00;
inline constexpr Colour CLR_BLACK = 0x000000;
inline constexpr Colour CLR_DARKGRAY = 0x838383;
inline constexpr Colour CLR_DARKBLUE = 0x0000AA;
inline constexpr Colour CLR_DARKRED = 0x800000;
inline constexpr Colour CLR_DARKPINK = 0x8024AA;
inline constexpr Colour CLR_DARKGREEN = 0x009200;
inline constexpr Colour CLR_DARKCYAN = 0x0092AA;
inline constexpr Colour CLR_BROWN = 0x808000;
inline constexpr Colour CLR_PALEGRAY = 0xCCCCCC;

inline constexpr std::array<Colour, 16> INDEXED_COLOURS = {
    CLR_WHITE,    CLR_BLUE,     CLR_RED,     CLR_PINK,     CLR_GREEN,     CLR_CYAN,     CLR_YELLOW, CLR_BLACK,
    CLR_DARKGRAY, CLR_DARKBLUE, CLR_DARKRED, CLR_DARKPINK, CLR_DARKGREEN, CLR_DARKCYAN, CLR_BROWN,  CLR_PALEGRAY};

inline constexpr Colour SYSCLR_DIALOGBACKGROUND = 0xEFEFEF;
inline constexpr Colour SYSCLR_WINDOW = CLR_WHITE;
inline constexpr Colour SYSCLR_ENTRYFIELD = CLR_WHITE;

}  // namespace gfx
