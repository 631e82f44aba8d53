// The 5250 commands in a record's data. A fault in the data throws its sense code.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

void ProcessCommand(Session& s, kernel::ByteSpan data);

void ApplyControlCharacter1(Session& s, uint8_t cc1);
// False when the cursor was sent off the screen.
bool ApplyControlCharacter2(Session& s, uint8_t cc2);

// Clears the screen and the format, and locks the keyboard.
void SetScreenSize(Session& s, ScreenSize size);
// Drops the fields but leaves the screen's text, and locks the keyboard.
void clearFormat(Session& s);
void RestoreErrorLine(Session& s);

}  // namespace tn5250
