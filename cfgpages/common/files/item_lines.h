// Saving a file by its items: only the lines of the items that the user changed are written, and every other line,
// those that no page understands among them, stays as it is, byte for byte. The changes go into the file as it is on
// disk at the time of the save, so what another notebook or program wrote there since it was read is kept.
// Runs on the thread that saves.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cfgpages {

// The key of the item that a line, given without its line end, holds; nothing for a line of no item. It is called for
// the lines of a file in their order, on a copy of its own for each reading of the file, so the key may depend on the
// lines before, as that of a value depends on the heading of its section.
using KeyOfLine = std::function<std::optional<std::string>(std::string_view line)>;

// A line without its line end.
std::string_view withoutLineEnd(std::string_view line);

// The first line of each item of a file, without its line end, as the notebook read it.
class ItemLines {
public:
    ItemLines() = default;
    ItemLines(std::string_view text, const KeyOfLine& keyOf);

    const std::string* lineOf(const std::string& key) const;
    // Takes the file's present line of an item as the one read, once the user has chosen over it.
    void takeAsRead(const std::string& key, std::string line) { lines_.insert_or_assign(key, std::move(line)); }

private:
    std::map<std::string, std::string> lines_;
};

struct ItemChange {
    std::string key;
    // The item as the file is to hold it, without a line end; nothing for an item that was deleted.
    std::optional<std::string> line;
    // A new item goes behind the last line whose key begins with this, when the file has one, else at its end.
    std::string group = {};
};

// Asked when the file's line of an item changed since it was read, while the user changed the item too. The line is
// empty when the file no longer has the item. True keeps the user's version.
using KeepMine = std::function<bool(const ItemChange& change, std::string_view lineInFile)>;

// Asked for each further line of an item. True removes it; the first line then takes its text, as start-up took the
// later line's value, unless the user changed the item.
using DropRepeat = std::function<bool(const std::string& key, std::string_view line)>;

// For a file whose reader takes an item's last line: the further lines of a changed item go, so that the changed one
// takes effect; those of the other items stay.
DropRepeat dropRepeatsOfChanges(std::span<const ItemChange> changes);

// The file's new text: `current` as it is on disk now, with the changes applied.
std::string applyItemChanges(std::string_view current, const KeyOfLine& keyOf, const ItemLines& asRead,
                             std::span<const ItemChange> changes, const KeepMine& keepMine,
                             const DropRepeat& dropRepeat = {});

}  // namespace cfgpages
