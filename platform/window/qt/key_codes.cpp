#include "platform/kernel/code_page.h"
#include "platform/kernel/lookup.h"
#include "platform/window/qt/input.h"

namespace ui::impl {
namespace {

// The display server numbers keys eight higher than the keyboard does.
constexpr int SCAN_CODE_OFFSET = 8;

struct KeyPair {
    int qt;
    VirtualKey ours;
    char character = 0;
};

constexpr KeyPair KEYS[] = {
    {Qt::Key_Backspace, VK_BACKSPACE, '\b'},
    {Qt::Key_Tab, VK_TAB, '\t'},
    {Qt::Key_Backtab, VK_BACKTAB},
    {Qt::Key_Return, VK_NEWLINE, '\r'},
    {Qt::Key_Enter, VK_ENTER, '\r'},
    {Qt::Key_Space, VK_SPACE, ' '},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CTRL},
    {Qt::Key_Alt, VK_ALT},
    {Qt::Key_Meta, VK_ALT},
    {Qt::Key_AltGr, VK_ALTGRAF},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPSLOCK},
    {Qt::Key_Escape, VK_ESC},
    {Qt::Key_PageUp, VK_PAGEUP},
    {Qt::Key_PageDown, VK_PAGEDOWN},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_PRINTSCRN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_ScrollLock, VK_SCRLLOCK},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_SysReq, VK_SYSRQ},
};

constexpr std::pair<Qt::KeyboardModifier, KeyFlags> MODIFIERS[] = {
    {Qt::ShiftModifier, KC_SHIFT}, {Qt::ControlModifier, KC_CTRL}, {Qt::AltModifier, KC_ALT}};

constexpr quint32 KEYSYM_BREAK = 0xFF6B;

KeyPair pairFor(const QKeyEvent& event) {
    const int code = event.key();
    if (event.nativeVirtualKey() == KEYSYM_BREAK) return {code, VK_BREAK};
    if (code >= Qt::Key_F1 && code <= Qt::Key_F24) return {code, VirtualKey(VK_F1 + code - Qt::Key_F1)};
    const auto* pair = kernel::findEntry(KEYS, code, &KeyPair::qt);
    return pair ? *pair : KeyPair{code, VK_NONE};
}

int qtCodeOf(const Key& key) {
    if (key.virtualKey >= VK_F1) return Qt::Key_F1 + (key.virtualKey - VK_F1);
    const auto* pair = kernel::findEntry(KEYS, key.virtualKey, &KeyPair::ours);
    if (pair) return pair->qt;
    return static_cast<int>(QChar::toUpper(kernel::cp850ToUnicode(static_cast<char>(key.character))));
}

// With Ctrl the event's text is a control character, and the key's own is wanted.
char32_t characterOf(const QKeyEvent& event, const Key& key) {
    if (!key.has(KC_CTRL | KC_ALT)) return event.text().isEmpty() ? 0 : event.text().front().unicode();
    const auto code = static_cast<char32_t>(event.key());
    if (code > QChar::LastValidCodePoint) return 0;
    return key.has(KC_SHIFT) ? code : QChar::toLower(code);
}

}  // namespace

KeyFlags toKeyFlags(Qt::KeyboardModifiers modifiers) {
    KeyFlags flags = 0;
    for (const auto& [theirs, ours] : MODIFIERS) flags |= modifiers.testFlag(theirs) ? ours : 0;
    return flags;
}

Key toKey(const QKeyEvent& event) {
    const KeyPair pair = pairFor(event);
    Key key{.flags = KC_SCANCODE | toKeyFlags(event.modifiers()),
            .virtualKey = pair.ours,
            .character = static_cast<unsigned char>(pair.character),
            .scanCode = std::max(0, static_cast<int>(event.nativeScanCode()) - SCAN_CODE_OFFSET)};
    if (event.type() == QEvent::KeyRelease) key.flags |= KC_KEYUP;

    if (pair.ours != VK_NONE) {
        key.flags |= KC_VIRTUALKEY;
    } else if (const char32_t character = characterOf(event, key); character >= ' ') {
        const std::optional<char> ours = kernel::unicodeToCp850(character);
        key.character = static_cast<unsigned char>(ours.value_or(0));
        // A composed character comes from no one key.
        if (!ours) key.flags |= event.key() == 0 ? KC_INVALIDCOMP : KC_INVALIDCHAR;
    }
    if (key.character != 0 && !key.has(KC_KEYUP | KC_CTRL | KC_ALT)) key.flags |= KC_CHAR;
    return key;
}

std::unique_ptr<QKeyEvent> toKeyEvent(const Key& key) {
    Qt::KeyboardModifiers modifiers;
    for (const auto& [theirs, ours] : MODIFIERS) modifiers.setFlag(theirs, key.has(ours));
    const char character = key.virtualKey == VK_SPACE ? ' ' : static_cast<char>(key.character);
    const bool types = character != 0 && !key.has(KC_CTRL | KC_ALT);
    return std::make_unique<QKeyEvent>(key.down() ? QEvent::KeyPress : QEvent::KeyRelease, qtCodeOf(key), modifiers,
                                       key.scanCode + SCAN_CODE_OFFSET, 0, 0,
                                       types ? gfx::toQt(std::string_view(&character, 1)) : QString());
}

}  // namespace ui::impl
