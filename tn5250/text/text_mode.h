// Text-assist mode as the window and the program see it. The data stream and the keys, below it, reach it through the
// session's TextAssist, which textAssist() gives.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

// Key table B takes the keys, or gives them back to key table A; the second also ends the mode.
void TextAssistOn(Session& s);
void TextAssistOff(Session& s);
// Takes the rest of the record.
void ProcessTextStructuredField(Session& s, kernel::ByteReader& in);
// A text screen has no fields to keep secret.
void AppendTextPlane(Session& s, int offset, int count);
// Appends the structured fields that rebuild the text screen.
void SaveTextScreen(Session& s);
// Runs the current key entry.
void runTextKey(Session& s);
void ShowTextRange(Session& s, int position, int count);
// Carry a stretch of the text plane into the display plane, and back.
void ToAsciiRow(Session& s, int position, int count);
void ToEbcdicRow(Session& s, int position, int count);
SavedRow SaveRow(Session& s, int row);

// The mode as the layers below it reach it, through the session.
const TextAssist& textAssist();

}  // namespace tn5250
