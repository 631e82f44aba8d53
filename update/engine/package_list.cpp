#include "update/engine/package_list.h"

#include <limits>

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace update {
namespace {

constexpr std::string_view SIZE_MARKER = "[size";
constexpr int64_t KILOBYTE = 1024;
constexpr char FIELD_SEPARATOR = '\t';
constexpr int DECIMAL_BASE = 10;

// The tab-separated fields of a directory line after its type.
enum Field : size_t { DISPLAY_FIELD, SELECTOR_FIELD, HOST_FIELD, PORT_FIELD, FIELD_COUNT };

// Reads a decimal number, saturating instead of overflowing.
int64_t readNumber(std::string_view text, size_t& at) {
    constexpr int64_t LARGEST = std::numeric_limits<int64_t>::max();
    int64_t number = 0;
    for (; at < text.size() && kernel::isDigit(text[at]); ++at) {
        const int digit = text[at] - '0';
        number = number > (LARGEST - digit) / DECIMAL_BASE ? LARGEST : number * DECIMAL_BASE + digit;
    }
    return number;
}

}  // namespace

bool isPackageType(char type) {
    return type == TEXT_FILE || type == ARCHIVE || type == UUENCODED_FILE || type == BINARY_FILE;
}

void SetDisplayText(PackageEntry& entry, std::string_view field) {
    std::string text;
    size_t at = 0;
    while (at < field.size()) {
        if (!kernel::startsWithIgnoreCase(field.substr(at), SIZE_MARKER)) {
            text += field[at++];
            continue;
        }
        at += SIZE_MARKER.size();
        while (at < field.size() && field[at] == ' ') ++at;
        entry.size = readNumber(field, at);
        const size_t close = field.find(']', at);
        at = close == std::string_view::npos ? field.size() : close + 1;
        text += kernel::format("[%dK]", entry.size / KILOBYTE);
    }
    entry.displayText = std::move(text);
}

std::optional<PackageEntry> parseDirectoryLine(std::string_view line) {
    if (line.empty() || !isPackageType(line.front())) return std::nullopt;
    PackageEntry entry{.type = line.front()};
    auto fields = kernel::split(line.substr(1), FIELD_SEPARATOR);
    fields.resize(std::max<size_t>(fields.size(), FIELD_COUNT));
    SetDisplayText(entry, fields[DISPLAY_FIELD]);
    entry.selector = fields[SELECTOR_FIELD];
    entry.host = fields[HOST_FIELD];
    entry.port = kernel::parseNumber<uint16_t>(kernel::trim(fields[PORT_FIELD])).value_or(0);
    return entry;
}

const PackageEntry* PackageAt(const PackageList& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

}  // namespace update
