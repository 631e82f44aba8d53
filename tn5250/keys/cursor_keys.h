// The keys that move the cursor through the screen and its fields, and those that work by words.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

void upKey(Session& s);
void downKey(Session& s);
void leftKey(Session& s);
void rightKey(Session& s);
void homeKey(Session& s);
void NewLineKey(Session& s);
void TabKey(Session& s);
void BackTabKey(Session& s);
void FieldEndKey(Session& s);

void forwardWordKey(Session& s);
void backwardWordKey(Session& s);
void killWordKey(Session& s);
void backwardKillWordKey(Session& s);

}  // namespace tn5250
