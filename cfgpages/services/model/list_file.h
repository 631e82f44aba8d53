// The files in ETC that hold one list each. They are saved without a backup, and erased when the list is empty.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/common/files/item_lines.h"

namespace cfgpages::services {

inline std::string keyText(const std::string& key) {
    return key;
}

// A tab cannot stand inside a normalised field.
inline std::string keyText(const std::pair<std::string, std::string>& key) {
    return key.first + '\t' + key.second;
}

template <typename Entry>
struct ListFile {
    std::string_view name;
    std::string_view readDescription;
    std::string_view writeDescription;
    Entry (*parse)(LineScanner& line);
    std::string (*format)(const Entry& entry);
    std::string_view commentMark = {};
    bool secret = false;

    SaveTarget targetIn(std::string_view etcDirectory) const {
        return {.description = writeDescription,
                .path = joinPath(etcDirectory, name),
                .kitFolder = KitFolder::Etc,
                .secret = secret};
    }

    // A line longer than the page takes is shown cut, as one entry.
    std::optional<Entry> entryOf(std::string_view line) const {
        const std::string text = normalize_line(line.substr(0, MAX_LINE_LENGTH));
        if (text.empty() || (!commentMark.empty() && text.starts_with(commentMark))) return std::nullopt;
        LineScanner scanner(text);
        return parse(scanner);
    }

    std::optional<std::string> keyOf(std::string_view line) const {
        const auto entry = entryOf(line);
        return entry ? std::optional(keyText(entry->key())) : std::nullopt;
    }

    void read(std::string_view etcDirectory, std::vector<Entry>& list, ItemLines& linesAsRead) const {
        const auto text = open_read(readDescription, joinPath(etcDirectory, name));
        if (!text) return;
        for (const std::string& line : linesWithEnds(*text)) {
            if (auto entry = entryOf(withoutLineEnd(line))) appendUnique(list, std::move(*entry));
        }
        linesAsRead = ItemLines(*text, [this](std::string_view line) { return keyOf(line); });
    }

    // Only the lines of the entries that changed since `asRead` are written; the others stay as they are in the
    // file, and so do lines of no entry, such as comments, blank lines and a second line for an entry's key.
    SaveResult write(Owner& owner, std::string_view etcDirectory, const std::vector<Entry>& asRead,
                     const std::vector<Entry>& list, const ItemLines& linesAsRead) const {
        const SaveTarget target = targetIn(etcDirectory);
        if (list.empty()) return eraseFile(target);
        const std::vector<ItemChange> changes = changesOf(asRead, list);
        return rewriteExactly(owner, target, [&](std::string_view current) {
            return applyItemChanges(
                current, [this](std::string_view line) { return keyOf(line); }, linesAsRead, changes,
                askWhichToKeep(owner, target));
        });
    }

    std::vector<ItemChange> changesOf(const std::vector<Entry>& asRead, const std::vector<Entry>& list) const {
        std::vector<ItemChange> changes;
        const auto find = [](const std::vector<Entry>& in, const Entry& entry) {
            return std::ranges::find_if(in, [&](const Entry& other) { return other.key() == entry.key(); });
        };
        for (const Entry& entry : asRead) {
            if (find(list, entry) == list.end()) changes.push_back({keyText(entry.key()), std::nullopt});
        }
        for (const Entry& entry : list) {
            const auto read = find(asRead, entry);
            if (read == asRead.end() || !(*read == entry)) changes.push_back({keyText(entry.key()), format(entry)});
        }
        return changes;
    }
};

}  // namespace cfgpages::services
