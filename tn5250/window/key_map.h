// Turns the window's key messages into key entries, by bindings that the file tn5250.key can change. Window thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/bytes.h"
#include "platform/window/keys.h"
#include "tn5250/keys/key_function.h"

namespace tn5250 {

class KeyMap {
public:
    using ReportKeyMapError = std::function<void(const std::string&)>;

    KeyMap();

    std::vector<kernel::Bytes> TranslateCharMessage(const ui::Key& key);
    // A Control or Alt key that took part in something else no longer counts as pressed alone.
    void forgetLoneModifier() { loneModifier_.reset(); }

    // False when there is no file. Keys that it does not name keep their bindings.
    bool ReadKeyMapFile(const ReportKeyMapError& report);

private:
    struct Row {
        KeyFunction control, alt, shift, plain;
    };
    static constexpr int KEY_ROWS = 61;
    static constexpr int CHARACTER_ROWS = 255;

    kernel::Bytes entryForPress(const ui::Key& key);
    kernel::Bytes entryForRelease(const ui::Key& key);
    // The three kinds of entry that a key press gives.
    static kernel::Bytes QueueCharacter(uint8_t character);
    kernel::Bytes QueueVirtualKey(const ui::Key& key) const;
    kernel::Bytes QueueModifiedCharacter(const ui::Key& key) const;
    Row* ParseKeyName(std::string_view name);
    // Gives the fault of the line, if it has one.
    std::string_view BindKeyMapEntry(std::string_view line);

    std::array<Row, KEY_ROWS> keys_{};
    std::array<Row, CHARACTER_ROWS> characters_{};
    std::optional<int> loneModifier_;  // the row of the Control or Alt key that went down last, if nothing followed
};

}  // namespace tn5250
