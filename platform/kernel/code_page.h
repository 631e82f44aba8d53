// Code page 850, in which the suite keeps its text, to and from Unicode and ISO 8859-1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// Bytes below 0x80 stand for themselves.
char32_t cp850ToUnicode(char c);
std::optional<char> unicodeToCp850(char32_t codePoint);

// In these a character that the other side lacks becomes '?'.
std::string cp850ToUtf8(std::string_view text);
std::string utf8ToCp850(std::string_view text);

// Text as the browser hands it to others, in pages it writes and in submitted forms: 0x1A (end of file) becomes a
// blank, and a character that ISO 8859-1 lacks the soft hyphen 0xAD.
std::string cp850ToLatin1(std::string_view text);

bool isValidUtf8(std::string_view text);

}  // namespace kernel
