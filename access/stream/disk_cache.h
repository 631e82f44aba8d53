// The bookkeeping for documents kept on disk. The browser caches only in memory, so its cache writer keeps nothing.
// The lists have no lock.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "access/core/anchor.h"
#include "access/stream/format.h"

namespace www {

struct HTCacheItem {
    HTParentAnchor* anchor = nullptr;
    Atom format = nullptr;
    std::string fileName;
    std::time_t created = 0;
    std::time_t loadSeconds = 0;
};

// Each entry is also named in its anchor's cacheItems.
inline HTList<HTCacheItem> HTCache;

// These delete the entries' files too.
void HTCache_remove(HTList<HTCacheItem>& list, HTCacheItem& item);
void HTCache_removeAnchorEntries(HTList<HTCacheItem*>& items);
// From a full list, removes the entry that is the quickest to load again.
void HTCache_trim(HTList<HTCacheItem>& list);
void HTCache_clear();

StreamPtr HTFCacheWriter(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
// Hands the request its cached file if it has one.
StreamPtr HTCacheOrPass(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
StreamPtr HTPassThrough(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// A free name in the directory, made of the address's last component, or with a limit of that component's hash below
// the limit. Nothing when five tries are all taken.
std::optional<std::string> HTFWriter_filename(std::string_view directory, std::string_view address,
                                              std::string_view suffix, unsigned limit);

}  // namespace www
