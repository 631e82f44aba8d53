#include "render/images/options.h"

#include <algorithm>
#include <charconv>

#include "platform/kernel/text.h"

namespace images {
namespace {

constexpr std::string_view SEPARATORS = " \t,";
constexpr std::string_view INDEX_PREFIX = "index=";

std::optional<std::string_view> findWord(std::string_view list, auto matches) {
    while (!list.empty()) {
        const std::string_view word = list.substr(0, list.find_first_of(SEPARATORS));
        if (!word.empty() && matches(word)) return word;
        list.remove_prefix(std::min(word.size() + 1, list.size()));
    }
    return std::nullopt;
}

}  // namespace

bool image_match_n(std::string_view a, std::string_view b, std::size_t n) {
    return kernel::equalsIgnoreCase(a.substr(0, n), b.substr(0, n));
}

std::optional<std::string_view> image_option_value(std::string_view options, std::string_view prefix) {
    return findWord(options, [&](std::string_view word) { return image_match_n(word, prefix, prefix.size()); });
}

std::optional<std::string_view> image_option_word(std::string_view options, std::string_view word) {
    return findWord(options, [&](std::string_view candidate) { return kernel::equalsIgnoreCase(candidate, word); });
}

int indexOption(std::string_view options, int fallback) {
    int index = fallback;
    if (const auto word = image_option_value(options, INDEX_PREFIX))
        std::from_chars(word->data() + INDEX_PREFIX.size(), word->data() + word->size(), index);
    return index;
}

}  // namespace images
