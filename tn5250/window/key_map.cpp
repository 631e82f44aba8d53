#include "tn5250/window/key_map.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/file.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "tn5250/screen/codes.h"
#include "tn5250/setup/line_pieces.h"

namespace tn5250 {
namespace {

using namespace ui;

constexpr std::string_view FILE_NAME = "tn5250.key";
constexpr size_t LONGEST_LINE = 99;

enum LoneModifierRow { LEFT_CONTROL = 57, RIGHT_CONTROL, LEFT_ALT, RIGHT_ALT };

// clang-format off
constexpr std::pair<std::string_view, int> KEY_NAMES[] = {
    {"undefined", VK_NONE}, {"BACKSPACE", VK_BACKSPACE}, {"TAB", VK_TAB}, {"BACKTAB", VK_BACKTAB},
    {"NEWLINE", VK_NEWLINE}, {"ESCAPE", VK_ESC}, {"SPACE", VK_SPACE}, {"PAGEUP", VK_PAGEUP}, {"PAGEDOWN", VK_PAGEDOWN},
    {"END", VK_END}, {"HOME", VK_HOME}, {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
    {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"SCROLL-LOCK", VK_SCRLLOCK}, {"ENTER", VK_ENTER},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6},
    {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
    {"LEFT-CONTROL", LEFT_CONTROL}, {"RIGHT-CONTROL", RIGHT_CONTROL}, {"LEFT-ALT", LEFT_ALT}, {"RIGHT-ALT", RIGHT_ALT},
};
constexpr std::pair<int, KeyFunction> PLAIN_KEYS[] = {
    {VK_BREAK, PA1}, {VK_BACKSPACE, BACKSPACE}, {VK_TAB, TAB}, {VK_BACKTAB, BACKTAB}, {VK_NEWLINE, NEWLINE},
    {VK_ESC, ATTN}, {VK_SPACE, STRING}, {VK_PAGEUP, ROLLDOWN}, {VK_PAGEDOWN, ROLLUP}, {VK_END, END}, {VK_HOME, HOME},
    {VK_LEFT, LEFT}, {VK_UP, UP}, {VK_RIGHT, RIGHT}, {VK_DOWN, DOWN}, {VK_PRINTSCRN, PRINT}, {VK_INSERT, INSERT},
    {VK_DELETE, DELETE}, {VK_SCRLLOCK, HELP}, {VK_ENTER, NEWLINE}, {VK_SYSRQ, SYSREQ}, {LEFT_CONTROL, RESET},
    {RIGHT_CONTROL, ENTER},
};
constexpr std::pair<int, KeyFunction> SHIFT_KEYS[] = {
    {VK_TAB, BACKTAB}, {VK_BACKTAB, BACKTAB}, {VK_NEWLINE, NEWLINE}, {VK_END, ERASE_EOF}, {VK_ENTER, FIELDEXIT},
    {VK_SYSRQ, TESTREQ},
};
constexpr std::pair<int, KeyFunction> CONTROL_KEYS[] = {
    {VK_ESC, CLEAR}, {VK_END, ERASE_EOF}, {VK_PRINTSCRN, TESTREQ}, {VK_SYSRQ, TESTREQ},
    {VK_F1, PA1}, {VK_F2, PA2}, {VK_F3, PA3},
};
constexpr std::pair<int, KeyFunction> ALT_KEYS[] = {{VK_PRINTSCRN, SYSREQ}, {VK_SYSRQ, SYSREQ}};
constexpr std::pair<int, KeyFunction> ALT_CHARACTERS[] = {{'1', PA1}, {'2', PA2}, {'3', PA3}};
constexpr std::pair<int, KeyFunction> CONTROL_CHARACTERS[] = {
    {'a', HOME}, {'b', LEFT}, {'d', DELETE}, {'e', END}, {'f', RIGHT}, {'n', DOWN}, {'p', UP},
};
// clang-format on
constexpr VirtualKey IGNORED_KEYS[] = {VK_BUTTON1, VK_BUTTON2,  VK_BUTTON3, VK_SHIFT,
                                       VK_PAUSE,   VK_CAPSLOCK, VK_NUMLOCK, VK_ALTGRAF};
constexpr VirtualKey NEVER_TYPED[] = {VK_BACKSPACE, VK_TAB, VK_BACKTAB, VK_NEWLINE, VK_ENTER};

// Empty at the end of the line and at a comment.
std::string_view NextKeyMapToken(std::string_view& line) {
    constexpr size_t ESCAPE_LENGTH = 3;  // the backslash, the character and the closing quote
    line = kernel::trimLeft(line);
    size_t end = 0;
    for (bool quoted = false; end < line.size() && !kernel::isSpace(line[end]) && (quoted || line[end] != ';');) {
        if (line[end] == '\'') quoted = !quoted;
        end += line[end] == '\\' ? ESCAPE_LENGTH : 1;
    }
    const std::string_view token = line.substr(0, end);
    line.remove_prefix(token.size());
    return token;
}

std::optional<int> modifierRowOf(const Key& key) {
    if (key.virtualKey == VK_CTRL) return key.scanCode == SCAN_LEFT_CTRL ? LEFT_CONTROL : RIGHT_CONTROL;
    if (key.virtualKey == VK_ALT) return key.scanCode == SCAN_LEFT_ALT ? LEFT_ALT : RIGHT_ALT;
    return std::nullopt;
}

bool takePrefix(std::string_view& token, std::string_view prefix) {
    if (token.size() <= prefix.size() || !kernel::startsWithIgnoreCase(token, prefix)) return false;
    token.remove_prefix(prefix.size());
    return true;
}

}  // namespace

KeyMap::KeyMap() {
    for (const auto& [row, function] : PLAIN_KEYS) keys_[row].plain = function;
    for (const auto& [row, function] : SHIFT_KEYS) keys_[row].shift = function;
    for (const auto& [row, function] : CONTROL_KEYS) keys_[row].control = function;
    for (const auto& [row, function] : ALT_KEYS) keys_[row].alt = function;
    for (const auto& [row, function] : ALT_CHARACTERS) characters_[row].alt = function;
    for (const auto& [row, function] : CONTROL_CHARACTERS) characters_[row].control = function;
    for (int i = 0; i < COMMAND_KEYS_PER_SHIFT; ++i) {
        keys_[VK_F1 + i].plain = KeyFunction(PF1 + i);
        keys_[VK_F1 + i].shift = KeyFunction(PF13 + i);
    }
}

std::vector<kernel::Bytes> KeyMap::TranslateCharMessage(const Key& key) {
    const kernel::Bytes entry = key.down() ? entryForPress(key) : entryForRelease(key);
    if (entry.empty()) return {};
    return std::vector(key.down() ? key.repeat : 1, entry);
}

kernel::Bytes KeyMap::entryForRelease(const Key& key) {
    if (!key.has(KC_VIRTUALKEY)) return {};
    const auto row = std::exchange(loneModifier_, std::nullopt);
    return row && modifierRowOf(key) ? kernel::Bytes{keys_[*row].plain} : kernel::Bytes{};
}

kernel::Bytes KeyMap::entryForPress(const Key& key) {
    if (key.has(KC_INVALIDCHAR | KC_INVALIDCOMP)) return {};
    const bool isVirtual = key.has(KC_VIRTUALKEY);
    loneModifier_ = modifierRowOf(key);
    if (key.has(KC_CHAR) && !(isVirtual && std::ranges::count(NEVER_TYPED, key.virtualKey))) {
        return key.has(KC_VIRTUALKEY | KC_SCANCODE) ? QueueCharacter(key.character) : kernel::Bytes{};
    }
    if (isVirtual) {
        const bool ignored =
            loneModifier_ || key.virtualKey >= KEY_ROWS || std::ranges::count(IGNORED_KEYS, key.virtualKey);
        return ignored ? kernel::Bytes{} : QueueVirtualKey(key);
    }
    if (key.has(KC_CTRL | KC_ALT) && key.character < CHARACTER_ROWS) return QueueModifiedCharacter(key);
    return {};
}

kernel::Bytes KeyMap::QueueCharacter(uint8_t character) {
    return {STRING, character};
}

kernel::Bytes KeyMap::QueueVirtualKey(const Key& key) const {
    const Row& row = keys_[key.virtualKey];
    return {key.has(KC_CTRL) ? row.control : key.has(KC_ALT) ? row.alt : key.has(KC_SHIFT) ? row.shift : row.plain};
}

kernel::Bytes KeyMap::QueueModifiedCharacter(const Key& key) const {
    const Row& row = characters_[key.character];
    return {key.has(KC_CTRL) ? row.control : row.alt};
}

KeyMap::Row* KeyMap::ParseKeyName(std::string_view name) {
    if (takePrefix(name, "'")) {
        takePrefix(name, "\\");
        const uint8_t character = kernel::toLower(name.front());
        return character < CHARACTER_ROWS ? &characters_[character] : nullptr;
    }
    const auto* known = kernel::findEntryNamed(KEY_NAMES, name, &std::pair<std::string_view, int>::first);
    return known ? &keys_[known->second] : nullptr;
}

std::string_view KeyMap::BindKeyMapEntry(std::string_view line) {
    std::string_view key = NextKeyMapToken(line);
    if (key.empty()) return {};
    const std::string_view name = NextKeyMapToken(line);
    if (name.empty()) return "Incorrect syntax; 5250 function name not found";
    const auto function = FindKeyFunction(name);
    if (!function) return "Unrecognized 5250 function";

    const auto column = takePrefix(key, "control-") ? &Row::control
                        : takePrefix(key, "shift-") ? &Row::shift
                        : takePrefix(key, "alt-")   ? &Row::alt
                                                    : &Row::plain;
    Row* row = column == &Row::shift && kernel::equalsIgnoreCase(key, "tab") ? &keys_[VK_BACKTAB] : ParseKeyName(key);
    if (!row) return "Unrecognized Pelorin key";
    row->*column = *function;
    return {};
}

bool KeyMap::ReadKeyMapFile(const ReportKeyMapError& report) {
    auto content = kernel::readFile(FILE_NAME);
    if (const auto etc = kernel::getEnvironment("ETC"); !content && etc) {
        content = kernel::readFile(kernel::joinPath(*etc, FILE_NAME));
    }
    if (!content) return false;
    int number = 0;
    for (const std::string& line : linePieces(*content, LONGEST_LINE)) {
        ++number;
        const std::string_view fault = BindKeyMapEntry(line);
        if (!fault.empty()) report(kernel::format("Error on line %d: %s.", number, fault));
    }
    return true;
}

}  // namespace tn5250
