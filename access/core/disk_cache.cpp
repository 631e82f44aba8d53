#include "access/core/disk_cache.h"

#include <algorithm>

#include "platform/kernel/file.h"

namespace www {
namespace {

constexpr int MOST_ENTRIES = 100;

}  // namespace

void HTCache_remove(const HTAnchorLock& lock, HTList<HTCacheItem>& list, HTCacheItem& item) {
    if (item.anchor) HTList_removeObject(lock.fields(*item.anchor).cacheItems, &item);
    kernel::removeFile(item.fileName);
    list.remove_if([&](const HTCacheItem& listed) { return &listed == &item; });
}

void HTCache_removeAnchorEntries(const HTAnchorLock& lock, HTList<HTCacheItem*>& items) {
    while (auto item = HTList_removeLastObject(items)) HTCache_remove(lock, HTCache, **item);
}

void HTCache_trim(HTList<HTCacheItem>& list) {
    if (HTList_count(list) < MOST_ENTRIES) return;
    HTAnchorLock lock;
    HTCache_remove(lock, list, *std::ranges::min_element(list, {}, &HTCacheItem::loadSeconds));
}

void HTCache_clear() {
    HTAnchorLock lock;
    while (!HTCache.empty()) HTCache_remove(lock, HTCache, HTCache.front());
}

}  // namespace www
