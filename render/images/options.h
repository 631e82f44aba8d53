// Searches in lists of words separated by blanks, tabs or commas: reader options and file name extensions.
// Case never matters.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace images {

bool image_match_n(std::string_view a, std::string_view b, std::size_t n);

// The first word that begins with the prefix.
std::optional<std::string_view> image_option_value(std::string_view options, std::string_view prefix);

std::optional<std::string_view> image_option_word(std::string_view options, std::string_view word);

// The N of "index=N".
int indexOption(std::string_view options, int fallback);

}  // namespace images
