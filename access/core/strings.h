// Comparing and splitting the 8-bit texts of protocols and markup.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace www {

inline constexpr std::string_view CRLF = "\r\n";

// Longer than any line that a real server sends. A reader gives up on a reply that holds a longer one, rather than let
// a line that never ends take all the memory there is.
inline constexpr size_t LONGEST_LINE = size_t{1024} * 1024;

// The blank and every control character below it.
constexpr bool isWhite(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// These ignore case: the difference of the first bytes that differ, and 0 for equal texts.
int HTStrCaseCmp(std::string_view a, std::string_view b);
int HTStrNCaseCmp(std::string_view a, std::string_view b, size_t count);

// Takes the next field off the text: a word, or what stands between double quotes, backslashes included.
std::optional<std::string_view> HTNextField(std::string_view& text);

// Takes off the text what precedes the first of the delimiters, or all of it. The delimiter stays.
std::string_view takeUntil(std::string_view& text, std::string_view delimiters);
// Takes the prefix off the text if it is there.
bool skipPrefix(std::string_view& text, std::string_view prefix);

struct MediaType {
    std::string_view type;
    std::string_view subtype;
};

// Nothing for a text without a '/'.
std::optional<MediaType> splitMediaType(std::string_view text);

// The first '*' of the pattern stands for any run of characters.
bool HTAA_templateMatch(std::string_view pattern, std::string_view name);
// Nothing in the suite calls HTAA_templateCaseMatch.
bool HTAA_templateCaseMatch(std::string_view pattern, std::string_view name);

}  // namespace www
