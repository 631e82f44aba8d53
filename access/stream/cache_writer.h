// The converters of the disk cache. The browser caches only in memory, so its cache writer keeps nothing.
#pragma once

#include <optional>
#include <string>

#include "access/stream/format.h"

namespace www {

// Nothing in the suite calls these four.
StreamPtr HTFCacheWriter(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
// Hands the request its cached file if it has one.
StreamPtr HTCacheOrPass(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
StreamPtr HTPassThrough(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// A free name in the directory, made of the address's last component, or with a limit of that component's hash below
// the limit. Nothing when five tries are all taken.
std::optional<std::string> HTFWriter_filename(std::string_view directory, std::string_view address,
                                              std::string_view suffix, unsigned limit);

}  // namespace www
