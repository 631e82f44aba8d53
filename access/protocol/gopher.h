// The Gopher client, with the CSO phone-book searches that Gopher menus lead to. One connection for each load, on the
// thread of the load. The readers take the server's bytes and write a page, so they also run on a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "access/core/anchor.h"
#include "access/protocol/line_reader.h"
#include "access/sgml/structured.h"

namespace www {

struct HTRequest;

inline constexpr uint16_t GOPHER_PORT = 70;

// Gives a load status.
int HTLoadGopher(HTRequest& request);

// Replaces each "%xy" by its byte; a '%' with fewer than two characters behind it ends the text.
std::string HTGopher_selector(std::string_view escaped);

// Each reads to the end of the reply, or to its closing line, and leaves the target open.
void HTGopher_parseMenu(ByteSource& source, HTStructured& target, const HTParentAnchor* anchor);
void HTGopher_parseMenuText(ByteSource& source, HTStream& target);
void HTGopher_parseCSO(ByteSource& source, HTStructured& target);
void HTGopher_parseCSOText(ByteSource& source, HTStream& target);

}  // namespace www
