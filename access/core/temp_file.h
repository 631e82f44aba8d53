// The temporary files that hold sources, pictures and documents for outside viewers. Any thread may call.
#pragma once

#include <string_view>

#include "access/core/request.h"
#include "platform/kernel/file.h"

namespace www {

// Picks a new name in $TMP and creates the file in the same step, so that nobody else can take the name. It ends in the
// first four characters of the suffix, or in ".tmp". A folder $TMP that is missing is made first, as a new drive has
// it. The file goes when the program ends, or at its next start after a kill, unless it has been handed on
// (kernel::keepAtExit).
kernel::Result<kernel::File> HTTempFileName(std::string_view suffix);

// Has the request fail for a temporary file that HTTempFileName could not make; a folder that could not be made is
// named. `whenNoNameIsFree` is the message for every name being taken.
void HTTempFileFailed(HTRequest& request, kernel::Error error, int whenNoNameIsFree = MSG_CANNOT_OPEN_TEMPORARY);

}  // namespace www
