// The keyboard as WM_CHAR reports it.
#pragma once

namespace ui {

// clang-format off
enum VirtualKey : int {
    VK_NONE = 0, VK_BUTTON1, VK_BUTTON2, VK_BUTTON3, VK_BREAK, VK_BACKSPACE, VK_TAB, VK_BACKTAB,
    VK_NEWLINE = 8,  // Return
    VK_SHIFT, VK_CTRL, VK_ALT, VK_ALTGRAF, VK_PAUSE, VK_CAPSLOCK, VK_ESC, VK_SPACE, VK_PAGEUP, VK_PAGEDOWN, VK_END,
    VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_PRINTSCRN, VK_INSERT, VK_DELETE, VK_SCRLLOCK, VK_NUMLOCK,
    VK_ENTER = 30,  // on the keypad
    VK_SYSRQ, VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_F24 = VK_F1 + 23,
};
// clang-format on

using KeyFlags = unsigned;
inline constexpr KeyFlags KC_CHAR = 1 << 0;  // never together with Ctrl or Alt, nor on release
inline constexpr KeyFlags KC_VIRTUALKEY = 1 << 1;
inline constexpr KeyFlags KC_SCANCODE = 1 << 2;
inline constexpr KeyFlags KC_SHIFT = 1 << 3;
inline constexpr KeyFlags KC_CTRL = 1 << 4;
inline constexpr KeyFlags KC_ALT = 1 << 5;
inline constexpr KeyFlags KC_KEYUP = 1 << 6;
inline constexpr KeyFlags KC_INVALIDCOMP = 1 << 7;  // a composed character that code page 850 lacks
inline constexpr KeyFlags KC_INVALIDCHAR = 1 << 8;  // a key whose character code page 850 lacks

inline constexpr int SCAN_LEFT_CTRL = 29;
inline constexpr int SCAN_LEFT_ALT = 56;
inline constexpr int SCAN_RIGHT_CTRL = 97;
inline constexpr int SCAN_RIGHT_ALT = 100;

struct Key {
    KeyFlags flags = 0;
    VirtualKey virtualKey = VK_NONE;
    unsigned char character = 0;  // code page 850; with Ctrl or Alt the key's own character, as 'a' for Ctrl+A
    int scanCode = 0;
    int repeat = 1;

    static constexpr Key of(VirtualKey key, KeyFlags modifiers = 0) {
        return {KC_VIRTUALKEY | KC_SCANCODE | modifiers, key};
    }
    static constexpr Key of(char character, KeyFlags modifiers = 0) {
        const KeyFlags typed = modifiers & (KC_CTRL | KC_ALT) ? 0 : KC_CHAR;
        return {typed | KC_SCANCODE | modifiers, VK_NONE, static_cast<unsigned char>(character)};
    }

    constexpr bool has(KeyFlags any) const { return (flags & any) != 0; }
    constexpr bool down() const { return !has(KC_KEYUP); }
    constexpr bool isEnter() const { return virtualKey == VK_NEWLINE || virtualKey == VK_ENTER; }
};

}  // namespace ui
