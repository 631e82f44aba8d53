#include "platform/profile/profile.h"

#include <algorithm>
#include <functional>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace profile {
namespace {

constexpr int HEX = 16;

struct Entry {
    std::string application;
    std::string key;
    std::string value;
};

using Entries = std::vector<Entry>;

// Bytes that would break the line they stand in are written as "%0A".
std::string escape(std::string_view text, std::string_view special) {
    std::string result;
    for (char c : text) {
        bool isPlain = !kernel::isControl(c) && c != '%' && !kernel::contains(special, c);
        result += isPlain ? std::string(1, c) : kernel::format("%%%02X", c);
    }
    return result;
}

std::string unescape(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        bool mayBeEscape = text[i] == '%' && i + 2 < text.size();
        auto byte = mayBeEscape ? kernel::parseNumber<uint8_t>(text.substr(i + 1, 2), HEX) : std::nullopt;
        result += byte ? static_cast<char>(*byte) : text[i];
        if (byte) i += 2;
    }
    return result;
}

// A line of the file as it is, with its line end, and what it says. Lines that no change concerns are written back as
// they were, comments and blank lines among them.
struct Line {
    std::string text;
    std::string application;  // of the section the line stands in
    std::optional<std::string> key;
    std::string value;
    bool isHeader = false;
};

struct Lines {
    std::vector<Line> lines;
    std::string lineEnd;  // for lines that are added
};

Lines parseLines(std::string_view content) {
    Lines file{.lines = {}, .lineEnd = std::string(kernel::prevailingLineEnd(content))};
    std::string application;
    while (!content.empty()) {
        const std::size_t end = std::min(content.find('\n'), content.size() - 1) + 1;
        Line line{.text = std::string(content.substr(0, end)), .application = {}, .key = {}};
        content.remove_prefix(end);
        std::string_view bare = line.text;
        if (bare.ends_with('\n')) bare.remove_suffix(1);
        if (bare.ends_with('\r')) bare.remove_suffix(1);
        if (bare.starts_with('[') && bare.ends_with(']')) {
            application = unescape(bare.substr(1, bare.size() - 2));
            line.isHeader = true;
        } else if (const std::size_t equals = bare.find('='); equals != std::string_view::npos) {
            line.key = unescape(bare.substr(0, equals));
            line.value = unescape(bare.substr(equals + 1));
        }
        line.application = application;
        file.lines.push_back(std::move(line));
    }
    return file;
}

std::string entryLine(std::string_view key, std::string_view value, std::string_view lineEnd) {
    return kernel::format("%s=%s", escape(key, "=["), escape(value, "")) + std::string(lineEnd);
}

void setLine(Lines& file, std::string_view application, std::string_view key, std::string_view value) {
    auto& lines = file.lines;
    const auto inSection = [&](const Line& line) { return line.application == application; };
    const auto found =
        std::ranges::find_if(lines, [&](const Line& line) { return inSection(line) && line.key == key; });
    if (found != lines.end()) {
        found->text = entryLine(key, value, kernel::lineEndOf(found->text));
        return;
    }
    // Behind the section's last entry, or its header.
    const auto last = std::ranges::find_if(
        lines.rbegin(), lines.rend(), [&](const Line& line) { return inSection(line) && (line.key || line.isHeader); });
    const Line entry{
        .text = entryLine(key, value, file.lineEnd), .application = std::string(application), .key = std::string(key)};
    if (last != lines.rend()) {
        if (!last->text.ends_with('\n')) last->text += file.lineEnd;
        lines.insert(last.base(), entry);
        return;
    }
    if (!lines.empty() && !lines.back().text.ends_with('\n')) lines.back().text += file.lineEnd;
    if (!lines.empty()) lines.push_back({.text = file.lineEnd, .application = {}, .key = {}});
    lines.push_back({.text = kernel::format("[%s]", escape(application, "")) + file.lineEnd,
                     .application = std::string(application),
                     .key = {},
                     .isHeader = true});
    lines.push_back(entry);
}

std::string joined(const Lines& file) {
    std::string content;
    for (const Line& line : file.lines) content += line.text;
    return content;
}

Entries load(const std::string& path) {
    Entries entries;
    for (Line& line : parseLines(kernel::readFile(path).valueOr("")).lines) {
        if (line.key) entries.push_back({std::move(line.application), std::move(*line.key), std::move(line.value)});
    }
    return entries;
}

kernel::Status change(const std::string& path, const std::function<void(Lines&)>& edit) {
    // A folder of the drive that has gone, such as ETC, is made again as a new drive has it.
    (void)kernel::makeDirectories(kernel::directoryOf(path));
    auto lock = kernel::lockDirectoryOf(path);
    if (!lock) return lock.error();
    auto content = kernel::readFile(path);
    if (!content && !content.failedWith(kernel::Error::FileNotFound)) return content.error();
    Lines file = parseLines(content.valueOr(""));
    edit(file);
    return kernel::replaceFile(path, joined(file));
}

auto isEntry(std::string_view application, std::string_view key) {
    return [=](const Entry& entry) { return entry.application == application && entry.key == key; };
}

}  // namespace

std::optional<std::string> Profile::text(std::string_view application, std::string_view key) const {
    Entries entries = load(path_);
    auto found = std::ranges::find_if(entries, isEntry(application, key));
    if (found == entries.end()) return std::nullopt;
    return found->value;
}

std::optional<int> Profile::number(std::string_view application, std::string_view key) const {
    return kernel::parseNumber(kernel::trim(text(application, key).value_or("")));
}

std::optional<kernel::Bytes> Profile::data(std::string_view application, std::string_view key) const {
    auto digits = text(application, key);
    if (!digits || digits->size() % 2 != 0) return std::nullopt;
    kernel::Bytes bytes;
    for (size_t i = 0; i < digits->size(); i += 2) {
        auto byte = kernel::parseNumber<uint8_t>(digits->substr(i, 2), HEX);
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

std::vector<std::string> Profile::applications() const {
    std::vector<std::string> names;
    for (const auto& entry : load(path_)) {
        if (std::ranges::find(names, entry.application) == names.end()) names.push_back(entry.application);
    }
    return names;
}

std::vector<std::string> Profile::keys(std::string_view application) const {
    std::vector<std::string> names;
    for (const auto& entry : load(path_)) {
        if (entry.application == application) names.push_back(entry.key);
    }
    return names;
}

kernel::Status Profile::setText(std::string_view application, std::string_view key, std::string_view value) const {
    return change(path_, [&](Lines& file) { setLine(file, application, key, value); });
}

kernel::Status Profile::setData(std::string_view application, std::string_view key, kernel::ByteSpan value) const {
    std::string digits;
    for (uint8_t byte : value) digits += kernel::format("%02X", byte);
    return setText(application, key, digits);
}

kernel::Status Profile::remove(std::string_view application, std::string_view key) const {
    return change(path_, [&](Lines& file) {
        std::erase_if(file.lines, [&](const Line& line) { return line.application == application && line.key == key; });
    });
}

// The section goes with its header and every line in it.
kernel::Status Profile::remove(std::string_view application) const {
    return change(path_, [&](Lines& file) {
        std::erase_if(file.lines, [&](const Line& line) { return line.application == application; });
    });
}

}  // namespace profile
