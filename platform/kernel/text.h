// Helpers for 8-bit text. Letters, digits and white space are those of ASCII, whatever the host's locale.
#pragma once

#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

inline constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isAlpha(char c) {
    return isUpper(c) || isLower(c);
}
constexpr bool isAlnum(char c) {
    return isAlpha(c) || isDigit(c);
}
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool isControl(char c) {
    return static_cast<unsigned char>(c) < ' ' || c == '\x7F';
}
constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::optional<int> hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (toLower(c) >= 'a' && toLower(c) <= 'f') return toLower(c) - 'a' + 10;
    return std::nullopt;
}

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// Orders the lower-case forms as unsigned bytes: negative, 0 or positive.
int compareIgnoreCase(std::string_view a, std::string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);

constexpr bool contains(std::string_view text, std::string_view wanted) {
    return text.find(wanted) != text.npos;
}
constexpr bool contains(std::string_view text, char wanted) {
    return text.find(wanted) != text.npos;
}

std::string_view trimLeft(std::string_view text, std::string_view unwanted = WHITE_SPACE);
std::string_view trimRight(std::string_view text, std::string_view unwanted = WHITE_SPACE);
std::string_view trim(std::string_view text, std::string_view unwanted = WHITE_SPACE);

// Every field, the empty ones too.
std::vector<std::string> split(std::string_view text, char separator);
// The runs between separators; none is empty.
std::vector<std::string> splitWords(std::string_view text, std::string_view separators = WHITE_SPACE);
// The lines without their CR LF or LF. The last one needs no line end.
std::vector<std::string> splitLines(std::string_view text);
// The line end for lines written into a text: CR LF where most of its lines end so, LF otherwise.
std::string_view prevailingLineEnd(std::string_view text);
// The CR LF or LF that ends a line; empty for a line without one.
std::string_view lineEndOf(std::string_view line);
std::string join(std::span<const std::string> parts, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// The number that is the whole text, if it fits.
template <class Integer = int>
std::optional<Integer> parseNumber(std::string_view text, int base = 10) {
    Integer value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// The decimal number at the start, after white space and a sign; 0 without one. It saturates.
int leadingInt(std::string_view text);
long long leadingLong(std::string_view text);

}  // namespace kernel
