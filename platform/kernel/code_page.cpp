#include "platform/kernel/code_page.h"

#include <bit>
#include <cstdint>

namespace kernel {
namespace {

constexpr char32_t FIRST_HIGH = 0x80;
constexpr char32_t LAST_LATIN1 = 0xFF;
constexpr char UNKNOWN = '?';

constexpr std::u16string_view HIGH_HALF =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒ"
    u"áíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
    u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
static_assert(HIGH_HALF.size() == FIRST_HIGH);

// Takes one character from the front, or one byte when that starts no well-formed sequence.
std::optional<char32_t> takeUtf8(std::string_view& text) {
    auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    size_t length = std::countl_one(lead);
    if (length == 0) return lead;
    if (length == 1 || length > 4 || length - 1 > text.size()) return std::nullopt;
    char32_t codePoint = lead & 0xFF >> length;
    for (char c : text.substr(0, length - 1)) {
        if (std::countl_one(static_cast<uint8_t>(c)) != 1) return std::nullopt;
        codePoint = codePoint << 6 | (c & 0x3F);
    }
    if (codePoint < FIRST_HIGH) return std::nullopt;
    text.remove_prefix(length - 1);
    return codePoint;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    auto continuation = [](char32_t bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };
    if (codePoint < FIRST_HIGH) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += {static_cast<char>(0xC0 | codePoint >> 6), continuation(codePoint)};
    } else {
        out += {static_cast<char>(0xE0 | codePoint >> 12), continuation(codePoint >> 6), continuation(codePoint)};
    }
}

}  // namespace

char32_t cp850ToUnicode(char c) {
    char32_t byte = static_cast<uint8_t>(c);
    return byte < FIRST_HIGH ? byte : HIGH_HALF[byte - FIRST_HIGH];
}

std::optional<char> unicodeToCp850(char32_t codePoint) {
    if (codePoint < FIRST_HIGH) return static_cast<char>(codePoint);
    size_t index = HIGH_HALF.find(static_cast<char16_t>(codePoint));
    if (index == HIGH_HALF.npos || HIGH_HALF[index] != codePoint) return std::nullopt;
    return static_cast<char>(FIRST_HIGH + index);
}

std::string cp850ToUtf8(std::string_view text) {
    std::string result;
    for (char c : text) appendUtf8(result, cp850ToUnicode(c));
    return result;
}

std::string utf8ToCp850(std::string_view text) {
    std::string result;
    while (!text.empty()) result += unicodeToCp850(takeUtf8(text).value_or(UNKNOWN)).value_or(UNKNOWN);
    return result;
}

std::string cp850ToLatin1(std::string_view text) {
    constexpr char END_OF_FILE = '\x1A';
    constexpr char SOFT_HYPHEN = '\xAD';
    std::string result(text);
    for (char& c : result) {
        const char32_t codePoint = c == END_OF_FILE ? U' ' : cp850ToUnicode(c);
        c = codePoint <= LAST_LATIN1 ? static_cast<char>(codePoint) : SOFT_HYPHEN;
    }
    return result;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        if (!takeUtf8(text)) return false;
    }
    return true;
}

}  // namespace kernel
