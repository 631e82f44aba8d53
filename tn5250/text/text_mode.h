// Text-assist mode as the rest of the emulator sees it. The caller holds the screen mutex.
#pragma once

#include "tn5250/session.h"

namespace tn5250 {

// Takes the rest of the record.
void ProcessTextStructuredField(Session& s, kernel::ByteReader& in);
// Appends the structured fields that rebuild the text screen.
void SaveTextScreen(Session& s);
// Runs the current key entry.
void runTextKey(Session& s);
void ShowTextRange(Session& s, int position, int count);
SavedRow SaveRow(Session& s, int row);

}  // namespace tn5250
