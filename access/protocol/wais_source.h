// The converter for WAIS source files: small lists of keywords and values that describe a WAIS database. It parses the
// file as it arrives and, when the data ends, writes a page with links to the database. It runs on the thread of the
// load.
#pragma once

#include <string_view>

#include "access/stream/format.h"

namespace www {

inline constexpr std::string_view WAIS_PORT = "210";

// For saving, the file's bytes pass unchanged.
StreamPtr HTWSRCConvert(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// Nothing in the suite calls HTWSRC_hexValue.
// The value of a hexadecimal digit, and 0 for any other character.
int HTWSRC_hexValue(char c);

}  // namespace www
