#include "platform/kernel/text.h"

#include <algorithm>
#include <climits>

namespace kernel {

std::string toLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = toLower(c);
    return result;
}

std::string toUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = toUpper(c);
    return result;
}

int compareIgnoreCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int difference = static_cast<unsigned char>(toLower(a[i])) - static_cast<unsigned char>(toLower(b[i]));
        if (difference != 0) return difference;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view trimLeft(std::string_view text, std::string_view unwanted) {
    return text.substr(std::min(text.find_first_not_of(unwanted), text.size()));
}

std::string_view trimRight(std::string_view text, std::string_view unwanted) {
    return text.substr(0, text.find_last_not_of(unwanted) + 1);
}

std::string_view trim(std::string_view text, std::string_view unwanted) {
    return trimLeft(trimRight(text, unwanted), unwanted);
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    for (;;) {
        size_t end = text.find(separator);
        fields.emplace_back(text.substr(0, end));
        if (end == text.npos) return fields;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string> splitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    while (!(text = trimLeft(text, separators)).empty()) {
        words.emplace_back(text.substr(0, text.find_first_of(separators)));
        text.remove_prefix(words.back().size());
    }
    return words;
}

std::vector<std::string> splitLines(std::string_view text) {
    auto lines = split(text, '\n');
    if (lines.back().empty()) lines.pop_back();
    for (auto& line : lines) {
        if (line.ends_with('\r')) line.pop_back();
    }
    return lines;
}

std::string_view lineEndOf(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    return line.ends_with('\n') ? "\n" : "";
}

std::string_view prevailingLineEnd(std::string_view text) {
    constexpr std::string_view CR_LF = "\r\n";
    const auto lineEnds = std::ranges::count(text, '\n');
    std::size_t crLfs = 0;
    for (std::size_t at = text.find(CR_LF); at != std::string_view::npos; at = text.find(CR_LF, at + CR_LF.size())) {
        ++crLfs;
    }
    return lineEnds > 0 && crLfs * 2 > static_cast<std::size_t>(lineEnds) ? CR_LF : "\n";
}

std::string join(std::span<const std::string> parts, std::string_view separator) {
    std::string result;
    for (const auto& part : parts) {
        if (&part != parts.data()) result += separator;
        result += part;
    }
    return result;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
        result.append(text.substr(0, at)).append(to);
    }
    return result.append(text);
}

long long leadingLong(std::string_view text) {
    text = trimLeft(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    long long value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? LLONG_MIN : LLONG_MAX;
    }
    return value;
}

int leadingInt(std::string_view text) {
    return static_cast<int>(std::clamp<long long>(leadingLong(text), INT_MIN, INT_MAX));
}

}  // namespace kernel
