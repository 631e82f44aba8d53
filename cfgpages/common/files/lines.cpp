#include "cfgpages/common/files/lines.h"

namespace cfgpages {

std::vector<std::string> linesWithEnds(std::string_view text, std::size_t maxLength) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size() - 1);
        const std::size_t length = std::min(lineEnd + 1, maxLength);
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::vector<std::string> terminatedLines(std::string_view text) {
    std::vector<std::string> lines = linesWithEnds(text);
    if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += '\n';
    return lines;
}

std::string normalize_line(std::string_view line) {
    std::string normalized;
    for (const char character : kernel::trimLeft(line)) {
        if (!kernel::isSpace(character)) {
            normalized += character;
        } else if (!normalized.ends_with(' ')) {
            normalized += ' ';
        }
    }
    return normalized;
}

std::string valueToLineEnd(std::string_view rest) {
    return std::string(kernel::trimRight(rest));
}

bool LineScanner::skipToDigit() {
    skip(rest_.find_first_of(DIGITS));
    return !atEnd();
}

bool LineScanner::accept(std::string_view text) {
    if (!kernel::startsWithIgnoreCase(rest_, text)) return false;
    skip(text.size());
    return true;
}

std::string LineScanner::takeUntil(std::string_view stops) {
    std::string taken(rest_.substr(0, rest_.find_first_of(stops)));
    skip(taken.size());
    return taken;
}

std::string LineScanner::takeField() {
    std::string word = takeWord();
    skip();
    return word;
}

std::string joinColumns(std::initializer_list<Column> columns) {
    std::string line;
    for (const Column& column : columns) {
        if (column.text.empty()) continue;
        if (!line.empty() && !line.ends_with(' ')) line += ' ';
        line += column.text;
        if (column.text.size() < column.width) line.append(column.width - column.text.size(), ' ');
    }
    return line;
}

}  // namespace cfgpages
