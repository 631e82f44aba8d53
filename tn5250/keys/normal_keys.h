// The key queue, and what each key function does in field mode. An entry is a function's code followed by its data,
// such as STRING and a character.
#pragma once

#include "tn5250/keys/key_function.h"
#include "tn5250/session/session.h"

namespace tn5250 {

// False when the ring was full or the key was rejected.
bool QueueKeyFunction(Session& s, kernel::ByteSpan entry);
// Runs the waiting keys for as long as the host invites input.
void DrainTypeAhead(Session& s);
// At the end of each of the host's records: the keys typed ahead run once it invites input.
inline void EndOfRecord(Session& s) {
    DrainTypeAhead(s);
}

}  // namespace tn5250
