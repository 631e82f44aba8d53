// The byte values of the 5250 data stream that both directions share.
#pragma once

#include <cstdint>

namespace tn5250 {

// Every command starts with it.
inline constexpr uint8_t ESCAPE_BYTE = 0x04;
inline constexpr uint8_t STRUCTURED_FIELD_CLASS = 0xD9;

struct Command {
    enum : uint8_t {
        SaveScreen = 0x02,
        SavePartialScreen = 0x03,
        WriteToDisplay = 0x11,
        RestoreScreen = 0x12,
        RestorePartialScreen = 0x13,
        ClearUnitAlternate = 0x20,
        WriteErrorCode = 0x21,
        WriteErrorCodeToWindow = 0x22,
        Roll = 0x23,
        ClearUnit = 0x40,
        ReadInputFields = 0x42,
        ClearFormatTable = 0x50,
        ReadMdtFields = 0x52,
        ReadScreen = 0x62,
        ReadScreenToPrint = 0x66,
        ReadImmediate = 0x72,
        ReadMdtAlternate = 0x82,
        ReadImmediateAlternate = 0x83,
        WriteStructuredField = 0xF3,
    };
};

struct Order {
    enum : uint8_t {
        StartOfHeader = 0x01,
        RepeatToAddress = 0x02,
        EraseToAddress = 0x03,
        TransparentData = 0x10,
        SetBufferAddress = 0x11,
        WriteExtendedAttribute = 0x12,
        InsertCursor = 0x13,
        MoveCursor = 0x14,
        StructuredField = 0x15,
        StartOfField = 0x1D,
    };
};

// The bits of a write's or a read's second control character.
struct Cc2 {
    enum : uint8_t {
        KeepCursor = 0x40,
        UnlockKeyboard = 0x08,
        SoundBell = 0x04,
        MessageWaitingOff = 0x02,
        MessageWaitingOn = 0x01,
    };
};

// Attention identifiers.
struct Aid {
    enum : uint8_t {
        Immediate = 0x00,
        F1 = 0x31,
        F12 = 0x3C,
        AutoEnter = 0x3F,
        None = 0x60,
        StructuredField = 0x88,
        F13 = 0xB1,
        F24 = 0xBC,
        Clear = 0xBD,
        RollLeft = 0xD9,
        RollRight = 0xDA,
        Enter = 0xF1,
        Help = 0xF3,
        RollDown = 0xF4,
        RollUp = 0xF5,
        Print = 0xF6,
        RecordBackspace = 0xF8,
    };
};

inline constexpr int COMMAND_KEY_COUNT = 24;
inline constexpr int COMMAND_KEYS_PER_SHIFT = 12;

// Command keys count from 1.
constexpr uint8_t commandKeyAid(int key) {
    return key <= COMMAND_KEYS_PER_SHIFT ? Aid::F1 + key - 1 : Aid::F13 + key - COMMAND_KEYS_PER_SHIFT - 1;
}
// 0 for the AID of any other key.
constexpr int commandKeyOf(uint8_t aid) {
    if (aid >= Aid::F1 && aid <= Aid::F12) return aid - Aid::F1 + 1;
    if (aid >= Aid::F13 && aid <= Aid::F24) return aid - Aid::F13 + COMMAND_KEYS_PER_SHIFT + 1;
    return 0;
}

}  // namespace tn5250
