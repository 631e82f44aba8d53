// Interned texts that name content types, encodings and languages. There is one atom for each spelling, so atoms are
// compared by pointer. They live until the process ends, and any thread may make and read them.
#pragma once

#include <string>
#include <string_view>

#include "access/core/list.h"

namespace www {

struct HTAtom {
    const HTAtom* next;
    const std::string name;
};
using Atom = const HTAtom*;

Atom HTAtom_for(std::string_view text);

// Both texts are "type/subtype"; either half of the pattern may be "*".
bool HTAtom_templateMatch(std::string_view name, std::string_view pattern);
// Nothing in the suite calls HTAtom_templateMatches.
HTList<Atom> HTAtom_templateMatches(std::string_view pattern);

// What a load can be asked to deliver.
inline const Atom WWW_PRESENT = HTAtom_for("www/present");
inline const Atom WWW_SAVE = HTAtom_for("www/save");
inline const Atom WWW_SOURCE = HTAtom_for("www/source");
inline const Atom WWW_IMAGE = HTAtom_for("www/image");
inline const Atom WWW_ANY = HTAtom_for("*/*");

inline const Atom WWW_MIME = HTAtom_for("www/mime");
inline const Atom WWW_UNKNOWN = HTAtom_for("www/unknown");
inline const Atom WWW_HTML = HTAtom_for("text/html");
inline const Atom WWW_PLAINTEXT = HTAtom_for("text/plain");
inline const Atom WWW_BINARY = HTAtom_for("application/octet-stream");

inline const Atom ENCODING_7BIT = HTAtom_for("7bit");
inline const Atom ENCODING_8BIT = HTAtom_for("8bit");
inline const Atom ENCODING_BINARY = HTAtom_for("binary");

}  // namespace www
