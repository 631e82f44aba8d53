#include "access/core/anchor.h"

#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "access/core/address.h"
#include "access/core/disk_cache.h"
#include "platform/kernel/format.h"

namespace www {
namespace {

// Guards the table and every field of an anchor that is not atomic.
std::mutex HTAnchorMutex;
std::unordered_map<std::string, std::unique_ptr<HTParentAnchor>> HTAnchorTable;

std::unique_ptr<HTParentAnchor> HTParentAnchor_new(std::string_view address) {
    return std::make_unique<HTParentAnchor>(address);
}

HTChildAnchor* HTChildAnchor_new(HTParentAnchor& parent, std::string_view tag) {
    HTChildAnchor& child = parent.children.emplace_front(&parent, tag);
    if (!tag.empty()) parent.namedChildren[child.tag] = &child;
    return &child;
}

HTParentAnchor* findParent(std::string address) {
    std::lock_guard lock(HTAnchorMutex);
    auto [place, isNew] = HTAnchorTable.try_emplace(std::move(address));
    if (isNew) place->second = HTParentAnchor_new(place->first);
    return place->second.get();
}

// Follows links without recursion, and frees nothing before it has seen them all, so that cycles do no harm.
class Deletion {
public:
    explicit Deletion(HTParentAnchor* spared = nullptr) : spared_(spared) {}

    void reach(HTParentAnchor* parent) {
        if (parent != spared_ && !parent->document && reached_.insert(parent).second) pending_.push_back(parent);
    }

    void unlink(HTAnchor& anchor) {
        HTList<HTLink> links = std::exchange(anchor.links, {});
        HTList_addObject(links, std::exchange(anchor.mainLink, {}));
        for (const HTLink& link : links) {
            if (!link.destination) continue;
            HTList_removeObject(link.destination->parent->sources, &anchor);
            reach(link.destination->parent);
        }
    }

    void finish() {
        while (!pending_.empty()) {
            HTParentAnchor* parent = pending_.back();
            pending_.pop_back();
            unlink(*parent);
            for (HTChildAnchor& child : parent->children) unlink(child);
        }
        std::erase_if(reached_, [](HTParentAnchor* parent) { return !parent->sources.empty(); });
        for (HTParentAnchor* parent : reached_) HTCache_removeAnchorEntries(parent->cacheItems);
        std::erase_if(HTAnchorTable, [this](const auto& entry) { return reached_.contains(entry.second.get()); });
    }

    bool hasFreed(HTParentAnchor* parent) const { return reached_.contains(parent); }

private:
    HTParentAnchor* spared_;
    std::unordered_set<HTParentAnchor*> reached_;
    std::vector<HTParentAnchor*> pending_;
};

}  // namespace

HTChildAnchor* HTAnchor::asChild() {
    return this == parent ? nullptr : static_cast<HTChildAnchor*>(this);
}

void HTAnchor_initTable() {
    std::lock_guard lock(HTAnchorMutex);
    HTAnchorTable.clear();
}

HTAnchor* HTAnchor_findAddress(std::string_view address) {
    std::string_view tag = HTScan(address).anchor.value_or("");
    if (tag.empty()) return findParent(std::string(address));
    return HTAnchor_findChild(findParent(HTParse(address, "", PARSE_DOCUMENT)), tag);
}

HTAnchor* HTAnchor_lookUp(std::string_view address) {
    std::string_view tag = HTScan(address).anchor.value_or("");
    std::string document = tag.empty() ? std::string(address) : HTParse(address, "", PARSE_DOCUMENT);
    std::lock_guard lock(HTAnchorMutex);
    auto found = HTAnchorTable.find(document);
    if (found == HTAnchorTable.end()) return nullptr;
    HTParentAnchor* parent = found->second.get();
    if (tag.empty()) return parent;
    auto named = parent->namedChildren.find(tag);
    return named == parent->namedChildren.end() ? nullptr : named->second;
}

HTChildAnchor* HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag) {
    if (!parent) return nullptr;
    std::lock_guard lock(HTAnchorMutex);
    auto named = parent->namedChildren.find(tag);
    return named != parent->namedChildren.end() ? named->second : HTChildAnchor_new(*parent, tag);
}

HTChildAnchor* HTAnchor_findChildAndLink(HTParentAnchor* parent, std::string_view tag, std::string_view href,
                                         Atom linkType) {
    HTChildAnchor* child = HTAnchor_findChild(parent, tag);
    if (child && !href.empty()) {
        HTAnchor_link(child, HTAnchor_findAddress(HTParse(href, HTAnchor_rawAddress(parent), PARSE_ALL)), linkType);
    }
    return child;
}

bool HTAnchor_link(HTAnchor* source, HTAnchor* destination, Atom linkType) {
    if (!source || !destination) return false;
    std::lock_guard lock(HTAnchorMutex);
    source->mainLink = {destination, linkType};
    return true;
}

HTAnchor* HTAnchor_followMainLink(const HTAnchor* anchor) {
    std::lock_guard lock(HTAnchorMutex);
    return anchor ? anchor->mainLink.destination : nullptr;
}

HTAnchor* HTAnchor_followLinkOfType(const HTAnchor* anchor, Atom linkType) {
    if (!anchor) return nullptr;
    std::lock_guard lock(HTAnchorMutex);
    if (anchor->mainLink.type == linkType) return anchor->mainLink.destination;
    auto link = std::ranges::find(anchor->links, linkType, &HTLink::type);
    return link == anchor->links.end() ? nullptr : link->destination;
}

bool HTAnchor_makeMainLink(HTAnchor* anchor, HTLink link) {
    std::lock_guard lock(HTAnchorMutex);
    if (!anchor || !HTList_removeObject(anchor->links, link)) return false;
    HTList_addObject(anchor->links, std::exchange(anchor->mainLink, link));
    return true;
}

std::string HTAnchor_address(const HTAnchor* anchor) {
    std::string address = HTAnchor_rawAddress(HTAnchor_parent(anchor));
    if (!anchor || anchor == anchor->parent) return address;
    const std::string& tag = static_cast<const HTChildAnchor*>(anchor)->tag;
    return tag.empty() ? address : kernel::format("%s#%s", address, tag);
}

std::string HTAnchor_rawAddress(const HTParentAnchor* parent) {
    std::lock_guard lock(HTAnchorMutex);
    return parent ? parent->address : "";
}

void HTAnchor_setAddress(HTAnchor* anchor, std::string_view address) {
    std::lock_guard lock(HTAnchorMutex);
    if (anchor) anchor->parent->address = address;
}

std::string HTAnchor_physical(const HTParentAnchor* parent) {
    std::lock_guard lock(HTAnchorMutex);
    return parent ? parent->physical : "";
}

void HTAnchor_setPhysical(HTParentAnchor* parent, std::string_view address) {
    std::lock_guard lock(HTAnchorMutex);
    if (parent) parent->physical = address;
}

HTParentAnchor* HTAnchor_parent(const HTAnchor* anchor) {
    return anchor ? anchor->parent : nullptr;
}

CachedDocument* HTAnchor_document(const HTParentAnchor* parent) {
    return parent ? parent->document.load() : nullptr;
}

void HTAnchor_setDocument(HTParentAnchor* parent, CachedDocument* entry) {
    if (parent) parent->document = entry;
}

CachedImage* HTAnchor_image(const HTParentAnchor* parent) {
    return parent ? parent->image.load() : nullptr;
}

void HTAnchor_setImage(HTParentAnchor* parent, CachedImage* node) {
    if (parent) parent->image = node;
}

std::optional<std::string> HTAnchor_title(const HTParentAnchor* parent) {
    std::lock_guard lock(HTAnchorMutex);
    return parent ? parent->title : std::nullopt;
}

void HTAnchor_setTitle(HTParentAnchor* parent, std::string_view title) {
    std::lock_guard lock(HTAnchorMutex);
    if (parent) parent->title = title;
}

void HTAnchor_appendTitle(HTParentAnchor* parent, std::string_view more) {
    std::lock_guard lock(HTAnchorMutex);
    if (parent && !more.empty()) parent->title = parent->title.value_or("").append(more);
}

bool HTAnchor_isIndex(const HTParentAnchor* parent) {
    return parent && parent->isIndex;
}

void HTAnchor_setIndex(HTParentAnchor* parent) {
    if (parent) parent->isIndex = true;
}

const HTProtocol* HTAnchor_protocol(const HTParentAnchor* parent) {
    return parent ? parent->protocol.load() : nullptr;
}

void HTAnchor_setProtocol(HTParentAnchor* parent, const HTProtocol* protocol) {
    if (parent) parent->protocol = protocol;
}

int HTAnchor_mark(const HTParentAnchor* parent) {
    return parent ? parent->mark.load() : 0;
}

void HTAnchor_setMark(HTParentAnchor* parent, int mark) {
    if (parent) parent->mark = mark;
}

bool HTAnchor_hasChildren(const HTParentAnchor* parent) {
    std::lock_guard lock(HTAnchorMutex);
    return parent && !parent->children.empty();
}

void HTAnchor_makeNewestChild(HTAnchor* child) {
    if (!child || !child->asChild()) return;
    std::lock_guard lock(HTAnchorMutex);
    auto& children = child->parent->children;
    auto before = children.before_begin();
    while (&*std::next(before) != child) ++before;
    children.splice_after(children.before_begin(), children, before);
}

HTList<std::string>& HTAnchor_methods(HTParentAnchor& parent) {
    return parent.methods;
}

bool HTAnchor_delete(HTParentAnchor* parent) {
    if (!parent) return false;
    std::lock_guard lock(HTAnchorMutex);
    Deletion deletion;
    deletion.reach(parent);
    deletion.finish();
    return deletion.hasFreed(parent);
}

void HTAnchor_deleteLinks(HTAnchor* anchor) {
    if (!anchor) return;
    std::lock_guard lock(HTAnchorMutex);
    Deletion deletion(anchor->parent);
    deletion.unlink(*anchor);
    deletion.finish();
}

}  // namespace www
