// The stream that reads a MIME header, builds the stream for the content type that it names, and passes the body on.
#pragma once

#include "access/stream/format.h"

namespace www {

StreamPtr HTMIMEConvert(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

}  // namespace www
