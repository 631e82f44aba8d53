// Shows text as one preformatted block titled with its address, and keeps an exact copy in the request's local file.
#pragma once

#include "access/stream/format.h"

namespace www {

StreamPtr HTPlainPresent(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// Sends the title to the document builder as it stands.
void putPageTitle(std::string_view title);

}  // namespace www
