#include "browser/loader/caches.h"

#include <algorithm>

#include "platform/kernel/file.h"
#include "render/model/image_rc.h"

namespace browser {
namespace {

void removeTemporary(std::string& path) {
    if (!path.empty()) (void)kernel::removeFile(path);
    path.clear();
}

template <class List, class Node>
typename List::iterator positionOf(List& list, const Node* node) {
    return std::ranges::find_if(list, [node](const Node& each) { return &each == node; });
}

}  // namespace

render::DocPtr Caches::useDoc(www::HTParentAnchor* anchor) {
    const std::scoped_lock lock(cacheMutex);
    const auto entry = findEntry(anchor);
    if (entry == docs_.end()) return nullptr;
    entry->serial = ++useSerial_;
    return entry->doc;
}

void Caches::AddDocToCache(www::HTParentAnchor* anchor, render::DocPtr doc, std::string sourceFile) {
    std::vector<render::DocPtr> evicted;
    const std::scoped_lock lock(cacheMutex);
    ++useSerial_;
    if (DocIsCached(doc)) {
        removeTemporary(sourceFile);
        return;
    }
    if (const auto old = findEntry(anchor); old != docs_.end()) evicted.push_back(FreeCacheEntry(old));
    while (!docs_.empty() && std::ssize(docs_) >= limits_().documents) evicted.push_back(EvictOldestDoc());
    DocCacheEntry& entry = docs_.emplace_front();
    entry.anchor = anchor;
    entry.doc = std::move(doc);
    entry.serial = useSerial_;
    entry.sourceFile = std::move(sourceFile);
    www::HTAnchor_setDocument(anchor, &entry);
}

bool Caches::DocIsCached(const render::DocPtr& doc) {
    const auto known = std::ranges::find(docs_, doc, &DocCacheEntry::doc);
    if (known == docs_.end()) return false;
    known->serial = useSerial_;
    return true;
}

// On equal serials the one nearest the head goes.
render::DocPtr Caches::EvictOldestDoc() {
    return FreeCacheEntry(std::ranges::min_element(docs_, {}, &DocCacheEntry::serial));
}

void Caches::dropDoc(www::HTParentAnchor* anchor) {
    render::DocPtr dropped;
    const std::scoped_lock lock(cacheMutex);
    if (const auto entry = findEntry(anchor); entry != docs_.end()) dropped = FreeCacheEntry(entry);
}

std::optional<std::string> Caches::sourceFile(www::HTParentAnchor* anchor) {
    const std::scoped_lock lock(cacheMutex);
    const auto entry = findEntry(anchor);
    if (entry == docs_.end() || entry->sourceFile.empty()) return std::nullopt;
    return entry->sourceFile;
}

render::DocPtr Caches::cachedDoc(www::HTParentAnchor* anchor) {
    const std::scoped_lock lock(cacheMutex);
    const auto entry = findEntry(anchor);
    return entry == docs_.end() ? nullptr : entry->doc;
}

int Caches::docCount() {
    const std::scoped_lock lock(cacheMutex);
    return static_cast<int>(docs_.size());
}

std::list<DocCacheEntry>::iterator Caches::findEntry(www::HTParentAnchor* anchor) {
    auto* entry = static_cast<DocCacheEntry*>(www::HTAnchor_document(anchor));
    return entry ? positionOf(docs_, entry) : docs_.end();
}

render::DocPtr Caches::FreeCacheEntry(std::list<DocCacheEntry>::iterator entry) {
    removeTemporary(entry->sourceFile);
    www::HTAnchor_setDocument(entry->anchor, nullptr);
    render::DocPtr doc = std::move(entry->doc);
    docs_.erase(entry);
    return doc;
}

ImageCacheNode* Caches::GetImageCacheNode(www::HTParentAnchor* anchor, render::CacheReference& reference) {
    const std::scoped_lock lock(cacheMutex);
    auto* node = static_cast<ImageCacheNode*>(www::HTAnchor_image(anchor));
    if (!node) {
        trimLocked();
        if (freeNodes_.empty()) freeNodes_.emplace_back();
        images_.splice(images_.end(), freeNodes_, freeNodes_.begin());
        node = &images_.back();
        *node = ImageCacheNode{};
        node->anchor = anchor;
        www::HTAnchor_setImage(anchor, node);
    }
    TouchImageCacheNode(node);
    reference = counted(node);
    return node;
}

// The newest end is the last to be trimmed.
void Caches::TouchImageCacheNode(ImageCacheNode* node) {
    images_.splice(images_.end(), images_, positionOf(images_, node));
    ++node->references;
}

render::CacheReference Caches::referenceTo(ImageCacheNode* node) {
    {
        const std::scoped_lock lock(cacheMutex);
        ++node->references;
    }
    return counted(node);
}

render::CacheReference Caches::counted(ImageCacheNode* node) {
    return {node, [this](void* counted) { ReleaseImageCacheNode(static_cast<ImageCacheNode*>(counted)); }};
}

void Caches::ReleaseImageCacheNode(ImageCacheNode* node) {
    const std::scoped_lock lock(cacheMutex);
    if (--node->references > 0) return;
    // The file stays, so the picture can be drawn again without a transfer.
    if (!limits_().keepBitmaps) node->picture = {};
}

void Caches::FreeImageCacheNode(ImageCacheNode* node) {
    removeTemporary(node->tempFile);
    www::HTAnchor_setImage(node->anchor, nullptr);
    node->picture = {};
    freeNodes_.splice(freeNodes_.end(), images_, positionOf(images_, node));
}

void Caches::ReleaseDocImages(const render::DocPtr& doc) {
    std::vector<www::HTParentAnchor*> anchors;
    for (const render::ImageRC& rc : render::fetchedImages(doc)) anchors.push_back(rc.anchor());
    render::releaseImages(*doc, true);
    const std::scoped_lock lock(cacheMutex);
    for (www::HTParentAnchor* anchor : anchors) {
        // Fetched again at the next use.
        auto* node = static_cast<ImageCacheNode*>(www::HTAnchor_image(anchor));
        if (node && node->references == 0) FreeImageCacheNode(node);
    }
}

void Caches::TrimImageCache() {
    const std::scoped_lock lock(cacheMutex);
    trimLocked();
}

// Nodes that something still shows or loads are never freed, so the cache may outgrow its limit.
void Caches::trimLocked() {
    const int limit = limits_().images;
    for (auto node = images_.begin(); node != images_.end() && std::ssize(images_) >= limit;) {
        ImageCacheNode* unused = node->references == 0 ? &*node : nullptr;
        ++node;
        if (unused) FreeImageCacheNode(unused);
    }
}

int Caches::imageCount() {
    const std::scoped_lock lock(cacheMutex);
    return static_cast<int>(images_.size());
}

void Caches::FlushCaches() {
    std::vector<render::DocPtr> evicted;
    {
        const std::scoped_lock lock(cacheMutex);
        while (!docs_.empty()) evicted.push_back(FreeCacheEntry(docs_.begin()));
    }
    evicted.clear();
    const std::scoped_lock lock(cacheMutex);
    // A node still in use loses its file with its last user.
    for (auto node = images_.end(); node != images_.begin();) {
        --node;
        if (node->references == 0) {
            FreeImageCacheNode(&*node);
            node = images_.end();
        }
    }
}

}  // namespace browser

namespace browser {

void Caches::closeDown() {
    FlushCaches();
    const std::scoped_lock lock(cacheMutex);
    for (ImageCacheNode& node : images_) removeTemporary(node.tempFile);
}

}  // namespace browser
