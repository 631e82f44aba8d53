// The rules of the format table's fields that the host's commands and replies apply, and that the keys share: which
// segments of a field hold data, the self-check digits that Enter checks, and a field's own highlight.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

// The last segment of the field's group, from `index` on, that holds more than nulls; index - 1 without one.
int lastFilledSegment(Session& s, int index);
bool CheckModulus10(const Session& s, const FieldRecord& field);
bool CheckModulus11(const Session& s, const FieldRecord& field);
// Gives the segments of the field under the cursor back the attribute that the field was defined with.
void RestoreFieldAttribute(Session& s);

}  // namespace tn5250
