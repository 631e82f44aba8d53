// The enhanced display's structured fields. Windows and scroll bars are drawn with plain characters;
// selection fields are checked and skipped.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

void processConstruct(Session& s, kernel::ByteSpan field);

}  // namespace tn5250
