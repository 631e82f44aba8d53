// The orders and data inside a write.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

// Runs up to the next command or the end of the data.
void ProcessWriteToDisplay(Session& s, kernel::ByteReader& in);
void InsertCursorOrder(Session& s, kernel::ByteReader& in);
// The byte lies in the record, so that the trace can tell where it went.
void putDataByte(Session& s, kernel::ByteSpan byte);

inline bool atNextCommand(const kernel::ByteReader& in) {
    return in.peek().value_or(ESCAPE_BYTE) == ESCAPE_BYTE;
}
// The whole field, from its length on. It holds at least its class and type.
kernel::ByteSpan takeStructuredField(kernel::ByteReader& in);

}  // namespace tn5250
