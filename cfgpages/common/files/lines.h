// Splitting configuration text into lines, and lines into fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/text.h"

namespace cfgpages {

using kernel::contains;

inline constexpr std::string_view DIGITS = "0123456789";

// The list readers take a longer line in pieces, each as a line of its own.
inline constexpr std::size_t MAX_LINE_LENGTH = 1023;
inline constexpr std::size_t WHOLE_LINES = std::string_view::npos;

// The lines of a text with their line ends.
std::vector<std::string> linesWithEnds(std::string_view text, std::size_t maxLength = WHOLE_LINES);

// The lines of a text that is about to be rewritten. The last one gets a line end too, so that nothing is glued to it.
std::vector<std::string> terminatedLines(std::string_view text);

// Drops leading white space and folds every other run, the line end included, into one blank.
std::string normalize_line(std::string_view line);

// A value that runs to the end of a normalised line, without the blank that the line end became: the value is written
// back as it was read. It is never cut, whatever its field's limit: that would damage it when the file is written back.
std::string valueToLineEnd(std::string_view rest);

// A cursor over one line. Every step stops at the end of the line.
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : rest_(line) {}

    bool atEnd() const { return rest_.empty(); }
    bool atDigit() const { return !atEnd() && kernel::isDigit(rest_.front()); }
    std::string_view rest() const { return rest_; }

    void skip(std::size_t count = 1) { rest_.remove_prefix(std::min(count, rest_.size())); }
    void skipBlanks() { rest_ = kernel::trimLeft(rest_); }
    bool skipToDigit();

    // Steps over `text`, in any case, if the line goes on with it.
    bool accept(std::string_view text);

    std::string takeUntil(std::string_view stops);
    std::string takeWord() { return takeUntil(kernel::WHITE_SPACE); }
    // A word and the separator behind it.
    std::string takeField();

private:
    std::string_view rest_;
};

struct Column {
    std::string_view text;
    std::size_t width = 0;
};

// Left-aligns the texts in their columns. Empty ones are left out; a full one is still followed by a blank.
std::string joinColumns(std::initializer_list<Column> columns);

// Lists hold no two entries with the same key; the first one wins. False for one that is dropped.
template <typename Entry>
bool appendUnique(std::vector<Entry>& list, Entry entry) {
    const auto sameKey = [&](const Entry& other) { return other.key() == entry.key(); };
    if (std::ranges::any_of(list, sameKey)) return false;
    list.push_back(std::move(entry));
    return true;
}

}  // namespace cfgpages
