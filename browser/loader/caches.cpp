#include "browser/loader/caches.h"

#include <algorithm>

#include "platform/kernel/file.h"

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
    const std::scoped_lock lock(mutex_);
    const auto entry = findEntry(anchor);
    if (entry == docs_.end()) return nullptr;
    entry->serial = ++useSerial_;
    return entry->doc;
}

void Caches::AddDocToCache(www::HTParentAnchor* anchor, render::DocPtr doc, std::string sourceFile) {
    std::vector<render::DocPtr> evicted;
    const std::scoped_lock lock(mutex_);
    ++useSerial_;
    if (const auto known = std::ranges::find(docs_, doc, &DocCacheEntry::doc); known != docs_.end()) {
        known->serial = useSerial_;
        removeTemporary(sourceFile);
        return;
    }
    if (const auto old = findEntry(anchor); old != docs_.end()) evicted.push_back(FreeCacheEntry(old));
    while (!docs_.empty() && std::ssize(docs_) >= limits_().documents) {
        // On equal serials the one nearest the head goes.
        const auto oldest = std::ranges::min_element(docs_, {}, &DocCacheEntry::serial);
        evicted.push_back(FreeCacheEntry(oldest));
    }
    DocCacheEntry& entry = docs_.emplace_front();
    entry.anchor = anchor;
    entry.doc = std::move(doc);
    entry.serial = useSerial_;
    entry.sourceFile = std::move(sourceFile);
    www::HTAnchor_setDocument(anchor, &entry);
}

void Caches::dropDoc(www::HTParentAnchor* anchor) {
    render::DocPtr dropped;
    const std::scoped_lock lock(mutex_);
    if (const auto entry = findEntry(anchor); entry != docs_.end()) dropped = FreeCacheEntry(entry);
}

std::optional<std::string> Caches::sourceFile(www::HTParentAnchor* anchor) {
    const std::scoped_lock lock(mutex_);
    const auto entry = findEntry(anchor);
    if (entry == docs_.end() || entry->sourceFile.empty()) return std::nullopt;
    return entry->sourceFile;
}

render::DocPtr Caches::cachedDoc(www::HTParentAnchor* anchor) {
    const std::scoped_lock lock(mutex_);
    const auto entry = findEntry(anchor);
    return entry == docs_.end() ? nullptr : entry->doc;
}

int Caches::docCount() {
    const std::scoped_lock lock(mutex_);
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
    ImageCacheNode* node = nullptr;
    {
        const std::scoped_lock lock(mutex_);
        node = static_cast<ImageCacheNode*>(www::HTAnchor_image(anchor));
        if (!node) {
            trimLocked();
            if (freeNodes_.empty()) freeNodes_.emplace_back();
            images_.splice(images_.end(), freeNodes_, freeNodes_.begin());
            node = &images_.back();
            *node = ImageCacheNode{};
            node->anchor = anchor;
            www::HTAnchor_setImage(anchor, node);
        } else {
            // The newest end is the last to be trimmed.
            images_.splice(images_.end(), images_, positionOf(images_, node));
        }
    }
    reference = referenceTo(node);
    return node;
}

render::CacheReference Caches::referenceTo(ImageCacheNode* node) {
    {
        const std::scoped_lock lock(mutex_);
        ++node->references;
    }
    return {node, [this](void* counted) { release(static_cast<ImageCacheNode*>(counted)); }};
}

void Caches::release(ImageCacheNode* node) {
    const std::scoped_lock lock(mutex_);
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

void Caches::TrimImageCache() {
    const std::scoped_lock lock(mutex_);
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
    const std::scoped_lock lock(mutex_);
    return static_cast<int>(images_.size());
}

void Caches::FlushCaches() {
    std::vector<render::DocPtr> evicted;
    {
        const std::scoped_lock lock(mutex_);
        while (!docs_.empty()) evicted.push_back(FreeCacheEntry(docs_.begin()));
    }
    evicted.clear();
    const std::scoped_lock lock(mutex_);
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
    const std::scoped_lock lock(mutex_);
    for (ImageCacheNode& node : images_) removeTemporary(node.tempFile);
}

}  // namespace browser
