// Editing inside fields, under the 5250 field rules. A refusal reports an operator error or sounds the bell.
#pragma once

#include "tn5250/datastream/field_rules.h"

namespace tn5250 {

bool TypeCharacter(Session& s, uint8_t ascii, uint8_t ebcdic);
bool DeleteCharacter(Session& s);
// False in a bypass field.
bool EraseToFieldEnd(Session& s, uint8_t ebcdic = ebcdic::NUL, uint8_t ascii = ' ');
void RightAdjustField(Session& s, int index, uint8_t fill);
void SetSignPosition(Session& s, const FieldRecord& field, uint8_t ebcdic);
void EraseInputFields(Session& s);
void rejectKey(Session& s);

// False when the field being left is partly filled and must not be.
bool LeaveFieldTo(Session& s, int position);
void AdvanceToInputField(Session& s);

}  // namespace tn5250
