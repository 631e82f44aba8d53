// The document and picture caches, which spare a transfer when a page is shown again or a picture is on several pages.
// Both are reached through an address's parent anchor. The loader threads fill and use them; any thread may call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "access/core/anchor.h"
#include "browser/config/settings.h"
#include "render/model/doc.h"

namespace browser {

struct CacheLimits {
    int documents = DEFAULT_CACHED_DOCUMENTS;
    int images = DEFAULT_CACHED_IMAGES;
    bool keepBitmaps = true;  // CacheMem
};

struct DocCacheEntry final : www::CachedDocument {
    www::HTParentAnchor* anchor = nullptr;
    render::DocPtr doc;
    std::uint32_t serial = 0;
    std::string sourceFile;  // the raw text of the document; empty when there is none
};

struct ImageCacheNode final : www::CachedImage {
    www::HTParentAnchor* anchor = nullptr;
    render::Picture picture;  // none once the last user has gone, unless bitmaps are kept
    render::Size size;        // zero while unknown
    std::string tempFile;     // the picture file, from which the bitmap can be made again
    int references = 0;       // the images that show it and the loads that fetch it
};

class Caches {
public:
    explicit Caches(std::function<CacheLimits()> limits) : limits_(std::move(limits)) {}
    Caches(const Caches&) = delete;

    // ---- Documents

    // The cached Doc, which then counts as used, or null.
    render::DocPtr useDoc(www::HTParentAnchor* anchor);
    // The oldest entries make room first; one entry is always kept, even when the limit is 0.
    void AddDocToCache(www::HTParentAnchor* anchor, render::DocPtr doc, std::string sourceFile);
    // Before a reload. The Doc lives on for as long as something shows it.
    void dropDoc(www::HTParentAnchor* anchor);
    // Before a reload of a shown Doc: its pictures are fetched anew, unless another Doc still shows them.
    void ReleaseDocImages(const render::DocPtr& doc);
    std::optional<std::string> sourceFile(www::HTParentAnchor* anchor);
    render::DocPtr cachedDoc(www::HTParentAnchor* anchor);
    int docCount();

    // ---- Pictures

    // Found or made; the node stays as long as the reference.
    ImageCacheNode* GetImageCacheNode(www::HTParentAnchor* anchor, render::CacheReference& reference);
    // One more count on the node, given back when the last copy goes.
    render::CacheReference referenceTo(ImageCacheNode* node);
    // Under the cache's lock. Nodes must not be kept past the call.
    template <class Work>
    auto withNode(www::HTParentAnchor* anchor, Work work) {
        const std::scoped_lock lock(cacheMutex);
        return work(static_cast<ImageCacheNode*>(www::HTAnchor_image(anchor)));
    }
    void TrimImageCache();
    int imageCount();

    // Both caches, as when caching is switched off.
    void FlushCaches();
    // At the end: no file of either cache stays behind, whatever still holds a node.
    void closeDown();

private:
    // These expect the cache's lock.
    bool DocIsCached(const render::DocPtr& doc);
    render::DocPtr EvictOldestDoc();
    void TouchImageCacheNode(ImageCacheNode* node);
    void FreeImageCacheNode(ImageCacheNode* node);
    void trimLocked();
    // What the last copy of a reference gives back.
    void ReleaseImageCacheNode(ImageCacheNode* node);
    render::CacheReference counted(ImageCacheNode* node);
    std::list<DocCacheEntry>::iterator findEntry(www::HTParentAnchor* anchor);
    // Hands the Doc back for the caller to let go of once the lock is free: freeing it gives references back.
    render::DocPtr FreeCacheEntry(std::list<DocCacheEntry>::iterator entry);

    std::function<CacheLimits()> limits_;
    std::mutex cacheMutex;
    std::list<DocCacheEntry> docs_;  // newest first
    std::uint32_t useSerial_ = 0;
    std::list<ImageCacheNode> images_;  // oldest first
    std::list<ImageCacheNode> freeNodes_;
};

}  // namespace browser
