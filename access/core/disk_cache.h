// The bookkeeping for documents kept on disk. The browser caches only in memory, so its cache writer keeps nothing.
// The lists have no lock.
#pragma once

#include <ctime>
#include <string>

#include "access/core/anchor.h"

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
void HTCache_remove(const HTAnchorLock& lock, HTList<HTCacheItem>& list, HTCacheItem& item);
void HTCache_removeAnchorEntries(const HTAnchorLock& lock, HTList<HTCacheItem*>& items);
// Nothing in the suite calls HTCache_trim or HTCache_clear.
// From a full list, removes the entry that is the quickest to load again.
void HTCache_trim(HTList<HTCacheItem>& list);
void HTCache_clear();

}  // namespace www
