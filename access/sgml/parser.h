// The SGML parser: a stream that turns the bytes of a document into the calls of a structured stream. Nothing stops it:
// an unknown tag becomes a COMMENT, an unknown entity stays text, and a stray end tag is ignored.
#pragma once

#include <memory>

#include "access/sgml/structured.h"
#include "platform/kernel/file.h"

namespace www {

StreamPtr SGML_begin(const SGMLDTD& dtd, std::shared_ptr<HTStructured> target);

// The file gets every byte that the parser, a stream of SGML_begin, is given, and is closed when it ends.
void SGML_setCopyFile(HTStream& parser, kernel::File file);

}  // namespace www
