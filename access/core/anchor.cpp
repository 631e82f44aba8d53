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

using AnchorTable = std::unordered_map<std::string, std::unique_ptr<HTParentAnchor>>;

std::mutex HTAnchorMutex;

AnchorTable& HTAnchorTable(const HTAnchorLock&) {
    static AnchorTable table;
    return table;
}

std::unique_ptr<HTParentAnchor> HTParentAnchor_new(std::string_view address) {
    return std::make_unique<HTParentAnchor>(address);
}

HTChildAnchor* HTChildAnchor_new(const HTAnchorLock& lock, HTParentAnchor& parent, std::string_view tag) {
    HTParentAnchor::Fields& fields = lock.fields(parent);
    HTChildAnchor& child = fields.children.emplace_front(&parent, tag);
    if (!tag.empty()) fields.namedChildren[child.tag] = &child;
    return &child;
}

HTParentAnchor* findParent(std::string address) {
    HTAnchorLock lock;
    auto [place, isNew] = HTAnchorTable(lock).try_emplace(std::move(address));
    if (isNew) place->second = HTParentAnchor_new(place->first);
    return place->second.get();
}

// Follows links without recursion, and frees nothing before it has seen them all, so that cycles do no harm.
class Deletion {
public:
    explicit Deletion(const HTAnchorLock& lock, HTParentAnchor* spared = nullptr) : lock_(lock), spared_(spared) {}

    void reach(HTParentAnchor* parent) {
        if (parent != spared_ && !parent->document && reached_.insert(parent).second) pending_.push_back(parent);
    }

    void unlink(HTAnchor& anchor) {
        HTAnchor::Links& own = lock_.links(anchor);
        HTList<HTLink> links = std::exchange(own.links, {});
        HTList_addObject(links, std::exchange(own.mainLink, {}));
        for (const HTLink& link : links) {
            if (!link.destination) continue;
            HTList_removeObject(lock_.fields(*link.destination->parent).sources, &anchor);
            reach(link.destination->parent);
        }
    }

    void finish() {
        while (!pending_.empty()) {
            HTParentAnchor* parent = pending_.back();
            pending_.pop_back();
            unlink(*parent);
            for (HTChildAnchor& child : lock_.fields(*parent).children) unlink(child);
        }
        std::erase_if(reached_, [this](HTParentAnchor* parent) { return !lock_.fields(*parent).sources.empty(); });
        for (HTParentAnchor* parent : reached_) HTCache_removeAnchorEntries(lock_, lock_.fields(*parent).cacheItems);
        std::erase_if(HTAnchorTable(lock_),
                      [this](const auto& entry) { return reached_.contains(entry.second.get()); });
    }

    bool hasFreed(HTParentAnchor* parent) const { return reached_.contains(parent); }

private:
    const HTAnchorLock& lock_;
    HTParentAnchor* spared_;
    std::unordered_set<HTParentAnchor*> reached_;
    std::vector<HTParentAnchor*> pending_;
};

}  // namespace

HTAnchorLock::HTAnchorLock() : lock_(HTAnchorMutex) {}

HTChildAnchor* HTAnchor::asChild() {
    return this == parent ? nullptr : static_cast<HTChildAnchor*>(this);
}

void HTAnchor_initTable() {
    HTAnchorLock lock;
    HTAnchorTable(lock).clear();
}

HTAnchor* HTAnchor_findAddress(std::string_view address) {
    std::string_view tag = HTScan(address).anchor.value_or("");
    if (tag.empty()) return findParent(std::string(address));
    return HTAnchor_findChild(findParent(HTParse(address, "", PARSE_DOCUMENT)), tag);
}

HTAnchor* HTAnchor_lookUp(std::string_view address) {
    std::string_view tag = HTScan(address).anchor.value_or("");
    std::string document = tag.empty() ? std::string(address) : HTParse(address, "", PARSE_DOCUMENT);
    HTAnchorLock lock;
    const AnchorTable& table = HTAnchorTable(lock);
    auto found = table.find(document);
    if (found == table.end()) return nullptr;
    HTParentAnchor* parent = found->second.get();
    if (tag.empty()) return parent;
    const auto& named = lock.fields(*parent).namedChildren;
    auto child = named.find(tag);
    return child == named.end() ? nullptr : child->second;
}

HTChildAnchor* HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag) {
    if (!parent) return nullptr;
    HTAnchorLock lock;
    const auto& named = lock.fields(*parent).namedChildren;
    auto child = named.find(tag);
    return child != named.end() ? child->second : HTChildAnchor_new(lock, *parent, tag);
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
    HTAnchorLock lock;
    lock.links(*source).mainLink = {destination, linkType};
    return true;
}

HTAnchor* HTAnchor_followMainLink(const HTAnchor* anchor) {
    HTAnchorLock lock;
    return anchor ? lock.links(*anchor).mainLink.destination : nullptr;
}

HTAnchor* HTAnchor_followLinkOfType(const HTAnchor* anchor, Atom linkType) {
    if (!anchor) return nullptr;
    HTAnchorLock lock;
    const HTAnchor::Links& own = lock.links(*anchor);
    if (own.mainLink.type == linkType) return own.mainLink.destination;
    auto link = std::ranges::find(own.links, linkType, &HTLink::type);
    return link == own.links.end() ? nullptr : link->destination;
}

bool HTAnchor_makeMainLink(HTAnchor* anchor, HTLink link) {
    HTAnchorLock lock;
    if (!anchor) return false;
    HTAnchor::Links& own = lock.links(*anchor);
    if (!HTList_removeObject(own.links, link)) return false;
    HTList_addObject(own.links, std::exchange(own.mainLink, link));
    return true;
}

std::string HTAnchor_address(const HTAnchor* anchor) {
    std::string address = HTAnchor_rawAddress(HTAnchor_parent(anchor));
    if (!anchor || anchor == anchor->parent) return address;
    const std::string& tag = static_cast<const HTChildAnchor*>(anchor)->tag;
    return tag.empty() ? address : kernel::format("%s#%s", address, tag);
}

std::string HTAnchor_rawAddress(const HTParentAnchor* parent) {
    HTAnchorLock lock;
    return parent ? lock.fields(*parent).address : "";
}

void HTAnchor_setAddress(HTAnchor* anchor, std::string_view address) {
    HTAnchorLock lock;
    if (anchor) lock.fields(*anchor->parent).address = address;
}

std::string HTAnchor_physical(const HTParentAnchor* parent) {
    HTAnchorLock lock;
    return parent ? lock.fields(*parent).physical : "";
}

void HTAnchor_setPhysical(HTParentAnchor* parent, std::string_view address) {
    HTAnchorLock lock;
    if (parent) lock.fields(*parent).physical = address;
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
    HTAnchorLock lock;
    return parent ? lock.fields(*parent).title : std::nullopt;
}

void HTAnchor_setTitle(HTParentAnchor* parent, std::string_view title) {
    HTAnchorLock lock;
    if (parent) lock.fields(*parent).title = title;
}

void HTAnchor_appendTitle(HTParentAnchor* parent, std::string_view more) {
    HTAnchorLock lock;
    if (!parent || more.empty()) return;
    std::optional<std::string>& title = lock.fields(*parent).title;
    title = title.value_or("").append(more);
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
    HTAnchorLock lock;
    return parent && !lock.fields(*parent).children.empty();
}

void HTAnchor_makeNewestChild(HTAnchor* child) {
    if (!child || !child->asChild()) return;
    HTAnchorLock lock;
    auto& children = lock.fields(*child->parent).children;
    auto before = children.before_begin();
    while (&*std::next(before) != child) ++before;
    children.splice_after(children.before_begin(), children, before);
}

HTList<std::string>& HTAnchor_methods(const HTAnchorLock& lock, HTParentAnchor& parent) {
    return lock.fields(parent).methods;
}

bool HTAnchor_delete(HTParentAnchor* parent) {
    if (!parent) return false;
    HTAnchorLock lock;
    Deletion deletion(lock);
    deletion.reach(parent);
    deletion.finish();
    return deletion.hasFreed(parent);
}

void HTAnchor_deleteLinks(HTAnchor* anchor) {
    if (!anchor) return;
    HTAnchorLock lock;
    Deletion deletion(lock, anchor->parent);
    deletion.unlink(*anchor);
    deletion.finish();
}

}  // namespace www
