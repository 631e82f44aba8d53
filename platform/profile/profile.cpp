#include "platform/profile/profile.h"

#include <algorithm>
#include <functional>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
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

Entries parse(std::string_view content) {
    Entries entries;
    std::string application;
    for (const auto& line : kernel::splitLines(content)) {
        if (line.starts_with('[') && line.ends_with(']')) {
            application = unescape(line.substr(1, line.size() - 2));
        } else if (size_t equals = line.find('='); equals != line.npos) {
            entries.push_back({application, unescape(line.substr(0, equals)), unescape(line.substr(equals + 1))});
        }
    }
    return entries;
}

// A file that is rewritten keeps the line ends that most of its lines had.
std::string serialise(const Entries& entries, std::string_view lineEnd) {
    std::string content;
    const Entry* previous = nullptr;
    for (const auto& entry : entries) {
        if (!previous || previous->application != entry.application) {
            if (previous) content += lineEnd;
            content += kernel::format("[%s]", escape(entry.application, "")) + std::string(lineEnd);
        }
        content += kernel::format("%s=%s", escape(entry.key, "=["), escape(entry.value, "")) + std::string(lineEnd);
        previous = &entry;
    }
    return content;
}

Entries load(const std::string& path) {
    return parse(kernel::readFile(path).valueOr(""));
}

kernel::Status change(const std::string& path, const std::function<void(Entries&)>& edit) {
    auto lock = kernel::lockDirectoryOf(path);
    if (!lock) return lock.error();
    auto content = kernel::readFile(path);
    if (!content && !content.failedWith(kernel::Error::FileNotFound)) return content.error();
    const std::string old = content.valueOr("");
    Entries entries = parse(old);
    edit(entries);
    return kernel::replaceFile(path, serialise(entries, kernel::lineEndOf(old)));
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
    return change(path_, [&](Entries& entries) {
        if (auto old = std::ranges::find_if(entries, isEntry(application, key)); old != entries.end()) {
            old->value = value;
            return;
        }
        auto last = std::ranges::find(entries.rbegin(), entries.rend(), application, &Entry::application);
        entries.insert(last == entries.rend() ? entries.end() : last.base(),
                       {std::string(application), std::string(key), std::string(value)});
    });
}

kernel::Status Profile::setData(std::string_view application, std::string_view key, kernel::ByteSpan value) const {
    std::string digits;
    for (uint8_t byte : value) digits += kernel::format("%02X", byte);
    return setText(application, key, digits);
}

kernel::Status Profile::remove(std::string_view application, std::string_view key) const {
    return change(path_, [&](Entries& entries) { std::erase_if(entries, isEntry(application, key)); });
}

kernel::Status Profile::remove(std::string_view application) const {
    return change(path_, [&](Entries& entries) {
        std::erase_if(entries, [&](const Entry& entry) { return entry.application == application; });
    });
}

}  // namespace profile
