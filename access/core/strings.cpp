#include "access/core/strings.h"

#include <algorithm>

#include "platform/kernel/text.h"

namespace www {
namespace {

int byteAt(std::string_view text, size_t position) {
    return position < text.size() ? static_cast<unsigned char>(text[position]) : 0;
}

int differenceOfCommonPart(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int difference =
            static_cast<unsigned char>(kernel::toLower(a[i])) - static_cast<unsigned char>(kernel::toLower(b[i]));
        if (difference != 0) return difference;
    }
    return 0;
}

}  // namespace

int HTStrCaseCmp(std::string_view a, std::string_view b) {
    if (int difference = differenceOfCommonPart(a, b)) return difference;
    return (a.size() > b.size()) - (a.size() < b.size());
}

int HTStrNCaseCmp(std::string_view a, std::string_view b, size_t count) {
    a = a.substr(0, count);
    b = b.substr(0, count);
    if (int difference = differenceOfCommonPart(a, b)) return difference;
    size_t common = std::min(a.size(), b.size());
    return byteAt(a, common) - byteAt(b, common);
}

std::optional<std::string_view> HTNextField(std::string_view& text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    bool quoted = skipPrefix(text, "\"");
    size_t end = 0;
    while (end < text.size() && (quoted ? text[end] != '"' : !isWhite(text[end]))) {
        end += quoted && text[end] == '\\' ? 2 : 1;
    }
    std::string_view field = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return field;
}

std::string_view takeUntil(std::string_view& text, std::string_view delimiters) {
    std::string_view taken = text.substr(0, text.find_first_of(delimiters));
    text.remove_prefix(taken.size());
    return taken;
}

bool skipPrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::optional<MediaType> splitMediaType(std::string_view text) {
    std::string_view type = takeUntil(text, "/");
    if (!skipPrefix(text, "/")) return std::nullopt;
    return MediaType{type, text};
}

bool HTAA_templateMatch(std::string_view pattern, std::string_view name) {
    if (!skipPrefix(name, takeUntil(pattern, "*"))) return false;
    return skipPrefix(pattern, "*") ? name.ends_with(pattern) : name.empty();
}

bool HTAA_templateCaseMatch(std::string_view pattern, std::string_view name) {
    return HTAA_templateMatch(kernel::toLower(pattern), kernel::toLower(name));
}

}  // namespace www
