#include "cfgpages/common/files/item_lines.h"

#include <algorithm>

#include "cfgpages/common/files/lines.h"
#include "platform/kernel/text.h"

namespace cfgpages {
namespace {

// The lines of the file, and for each the key of its item.
struct KeyedLines {
    KeyedLines(std::string_view text, const KeyOfLine& keyOf) : lines(linesWithEnds(text)) {
        KeyOfLine keyOfNext = keyOf;
        for (const std::string& line : lines) keys.push_back(keyOfNext(withoutLineEnd(line)));
    }

    std::optional<std::size_t> firstLineOf(const std::string& key) const {
        const auto found = std::ranges::find(keys, std::optional(key));
        if (found == keys.end()) return std::nullopt;
        return static_cast<std::size_t>(found - keys.begin());
    }

    std::optional<std::size_t> lastLineOfGroup(std::string_view group) const {
        for (std::size_t line = keys.size(); line-- > 0;) {
            if (keys[line] && keys[line]->starts_with(group)) return line;
        }
        return std::nullopt;
    }

    std::vector<std::string> lines;
    std::vector<std::optional<std::string>> keys;
};

}  // namespace

std::string_view withoutLineEnd(std::string_view line) {
    line.remove_suffix(kernel::lineEndOf(line).size());
    return line;
}

ItemLines::ItemLines(std::string_view text, const KeyOfLine& keyOf) {
    KeyOfLine keyOfNext = keyOf;
    for (const std::string& line : linesWithEnds(text)) {
        const std::string_view content = withoutLineEnd(line);
        if (const auto key = keyOfNext(content)) lines_.try_emplace(*key, content);
    }
}

const std::string* ItemLines::lineOf(const std::string& key) const {
    const auto found = lines_.find(key);
    return found == lines_.end() ? nullptr : &found->second;
}

DropRepeat dropRepeatsOfChanges(std::span<const ItemChange> changes) {
    return [changes](const std::string& key, std::string_view) {
        return std::ranges::find(changes, key, &ItemChange::key) != changes.end();
    };
}

std::string applyItemChanges(std::string_view current, const KeyOfLine& keyOf, const ItemLines& asRead,
                             std::span<const ItemChange> changes, const KeepMine& keepMine,
                             const DropRepeat& dropRepeat) {
    const KeyedLines file(current, keyOf);
    const std::string_view newLineEnd = kernel::prevailingLineEnd(current);
    // Each line of the file as it is to be written, or nothing where it goes; and what follows it.
    std::vector<std::optional<std::string>> written(file.lines.begin(), file.lines.end());
    std::vector<bool> changed(file.lines.size());
    std::vector<std::string> addedBehind(file.lines.size());
    std::string addedAtEnd;

    for (const ItemChange& change : changes) {
        const std::string* lineAsRead = asRead.lineOf(change.key);
        const std::optional<std::size_t> line = file.firstLineOf(change.key);
        const std::string_view lineNow = line ? withoutLineEnd(file.lines[*line]) : std::string_view();
        // The file may hold the change already, as when a save that was cancelled half-way is tried again.
        if (line && change.line && *change.line == lineNow) {
            changed[*line] = true;
            continue;
        }
        if (!line && !change.line) continue;
        const bool changedInFile = line ? !lineAsRead || *lineAsRead != lineNow : lineAsRead != nullptr;
        if (changedInFile && !keepMine(change, lineNow)) continue;

        if (line) {
            const std::string_view lineEnd = kernel::lineEndOf(file.lines[*line]);
            written[*line] = change.line ? std::optional(*change.line + std::string(lineEnd)) : std::nullopt;
            changed[*line] = true;
            continue;
        }
        const std::string added = *change.line + std::string(newLineEnd);
        const auto behind = change.group.empty() ? std::nullopt : file.lastLineOfGroup(change.group);
        (behind ? addedBehind[*behind] : addedAtEnd) += added;
    }

    if (dropRepeat) {
        for (std::size_t line = 0; line < file.lines.size(); ++line) {
            const auto& key = file.keys[line];
            const std::optional<std::size_t> first = key ? file.firstLineOf(*key) : std::nullopt;
            if (!first || *first == line || !dropRepeat(*key, withoutLineEnd(file.lines[line]))) continue;
            written[line].reset();
            // Start-up takes the last line's value, so the first line keeps it unless the user changed the item.
            if (!changed[*first])
                written[*first] =
                    std::string(withoutLineEnd(file.lines[line])) + std::string(kernel::lineEndOf(file.lines[*first]));
        }
    }

    std::string text;
    for (std::size_t line = 0; line < file.lines.size(); ++line) {
        if (written[line]) text += *written[line];
        if (!addedBehind[line].empty() && !text.empty() && !text.ends_with('\n')) text += newLineEnd;
        text += addedBehind[line];
    }
    if (!addedAtEnd.empty() && !text.empty() && !text.ends_with('\n')) text += newLineEnd;
    return text + addedAtEnd;
}

}  // namespace cfgpages
