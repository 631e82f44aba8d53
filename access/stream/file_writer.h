// The streams that end in a file: one that the user names, or a temporary one for an outside viewer or the source
// editor. Their questions block the thread of the load.
#pragma once

#include <string>

#include "access/stream/format.h"
#include "platform/kernel/file.h"

namespace www {

StreamPtr SaveAndExecute(HTRequest& request, std::string_view viewer, Atom input, Atom output, StreamPtr sink);
// When the user declines, it halts the load and gives the black hole.
StreamPtr SaveLocally(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
StreamPtr HTViewSrc(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// Writes into the open file, which is deleted if the load fails. A draft is given the name of the file that it replaces
// when the load succeeds, and the name under which that file is then kept.
StreamPtr HTFWriter_new(HTRequest& request, kernel::File file, std::string replaces = {}, std::string backup = {});
// Writes a draft beside the named file, which takes its place when the load succeeds and is deleted otherwise, so that
// the name holds the old file or the whole new one. With a backup name, the old file is then kept under it too.
StreamPtr HTFWriter_replacing(HTRequest& request, const std::string& name, std::string backup);
// Swallows everything.
StreamPtr HTBlackHole();

}  // namespace www
