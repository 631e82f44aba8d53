// Start-up of the network access library, with its built-in tables of protocols, conversions and suffixes.
#pragma once

#include "access/stream/format.h"

namespace www {

// Once, on the main thread, before any worker exists.
void HTLibInit();

void HTAccessInit();
void HTFormatInit(Presentations& list);
void HTFileInit();

}  // namespace www
