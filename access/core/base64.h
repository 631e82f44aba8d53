// Base64 with the standard alphabet and padding.
#pragma once

#include <string>
#include <string_view>

namespace www {

std::string HTUU_encode(std::string_view bytes);
// Nothing in the suite calls HTUU_decode.
// Skips leading blanks and tabs, and stops at the first character outside the alphabet.
std::string HTUU_decode(std::string_view text, size_t maximum);

}  // namespace www
