// The emulator's copy of the 5250 display: its planes, addresses and flags, and the primitives that write and show it.
#pragma once

#include <optional>

#include "platform/kernel/bytes.h"
#include "tn5250/screen/codes.h"
#include "tn5250/screen/display.h"
#include "tn5250/setup/translate_table.h"

namespace tn5250 {

inline constexpr int NO_FIELD = -1;

class ScreenModel {
public:
    ScreenModel(const TranslateTables& tables, Display& display);

    ScreenSize size() const { return size_; }
    // Empties the planes and puts both addresses on the first position.
    void clear(ScreenSize size);

    int bufferAddress() const { return bufferAddress_; }
    Place BufferRowColumn() const { return size_.placeOf(bufferAddress_); }
    // An address off the screen is ignored.
    void SetBufferAddress(int position);
    int cursor() const { return cursor_; }
    // False, and nothing changes, for an address off the screen.
    bool SetCursorAddress(int position);
    int FieldIndexAtCursor() const { return fieldIndexes[cursor_]; }
    void ClearFieldIndexRange(int first, int last) { fieldIndexes.fill(first, last + 1, NO_FIELD); }

    // These write at the buffer address and advance it.
    void PutCharacter(uint8_t ebcdic);
    void PutAttribute(uint8_t attributeByte);
    void RepeatToAddress(uint8_t ebcdic, int target);
    void putTransparent(kernel::ByteSpan bytes);

    // These leave the buffer address alone.
    void store(int position, uint8_t ebcdic) { store(position, ebcdic, shownAs(ebcdic)); }
    void store(int position, uint8_t ebcdic, uint8_t ascii);
    void storeAttribute(int position, uint8_t attributeByte) { store(position, attributeByte, ' '); }
    void copyPosition(int from, int to);
    void fillWithNulls(int from, int to);
    void dropControlBytes();
    void Roll(int top, int bottom, int lines, bool down);

    uint8_t AttributeInForce(int position) const;
    // Spreads the attributes in [from, to) over the positions behind them, and draws those.
    void ShowRange(int from, int to);
    void showAll() { ShowRange(0, size_.positions()); }
    void ShowCells(int position, int count);

    bool IsKeyboardLocked() const { return keyboardLocked_; }
    void SetKeyboardLocked(bool locked);
    bool insertMode() const { return insertMode_; }
    void setInsertMode(bool on);
    bool messageWaiting() const { return messageWaiting_; }
    void setMessageWaiting(bool on);
    void ClearVerticalMoveMemory() { verticalMoveColumn = 0; }

    Plane<uint8_t> characters{ebcdic::NUL};
    Plane<uint8_t> attributes{attribute::NORMAL};  // the one in effect at each position
    Plane<int16_t> fieldIndexes{NO_FIELD};
    Plane<uint8_t> glyphs{' '};  // the display plane, in the window's code page

    int homeAddress = 0;
    bool homeUnset = true;
    // What the orders of the current write asked for.
    std::optional<int> insertCursorAddress;
    std::optional<int> moveCursorAddress;

    uint8_t pendingAid = Aid::None;
    bool fieldEntered = false;  // the operator has typed into the field under the cursor
    bool fieldExit = false;     // the last position of a field that needs Field Exit has been typed
    bool keyRejected = false;
    bool errorLine = false;      // an error code covers the error row
    int verticalMoveColumn = 0;  // where a run of Up and Down began; 0 for none

    bool TextAssistMode = false;  // the keys go to text-assist mode's table

private:
    uint8_t shownAs(uint8_t ebcdic) const { return tables_.toAscii[ebcdic] ? tables_.toAscii[ebcdic] : ' '; }
    int takeBufferAddress();
    void carryAttributeForward(int position);
    void draw(int from, int to);

    const TranslateTables& tables_;
    Display& display_;
    ScreenSize size_ = STANDARD_SIZE;
    Plane<ColourWord> colourWords_;
    int bufferAddress_ = 0;
    int cursor_ = 0;
    bool keyboardLocked_ = true;
    bool insertMode_ = false;
    bool messageWaiting_ = false;
};

}  // namespace tn5250
