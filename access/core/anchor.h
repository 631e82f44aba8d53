// The record of every address met. One parent anchor stands for a document; its children stand for the named places and
// the link sources in it. Anchors do not move, so a pointer to one is good on every thread. What may change in an
// anchor is either atomic or reached only through an HTAnchorLock, which holds the one lock of the anchor table and of
// every anchor; the functions here take it themselves. Nobody waits for another thread while holding it.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "access/core/atom.h"

namespace www {

struct HTAnchor;
struct HTParentAnchor;
struct HTChildAnchor;
struct HTProtocol;
struct HTCacheItem;

// The front end derives its cache entries from these and hangs them in an anchor's slots.
struct CachedDocument {};
struct CachedImage {};

struct HTLink {
    HTAnchor* destination = nullptr;
    Atom type = nullptr;

    bool operator==(const HTLink&) const = default;
};

struct HTAnchor {
    explicit HTAnchor(HTParentAnchor* owner) : parent(owner) {}

    // Null for a parent anchor.
    HTChildAnchor* asChild();

    std::atomic<bool> loaded = false;  // the front end's: a load of this anchor has run
    HTParentAnchor* const parent;      // a parent anchor points to itself

    // Under the lock.
    struct Links {
        HTLink mainLink;
        HTList<HTLink> links;
    };

private:
    friend class HTAnchorLock;
    Links links_;
};

struct HTChildAnchor : HTAnchor {
    HTChildAnchor(HTParentAnchor* owner, std::string_view name) : HTAnchor(owner), tag(name) {}

    const std::string tag;  // empty for a link source without a name
};

struct HTParentAnchor : HTAnchor {
    explicit HTParentAnchor(std::string_view text) : HTAnchor(this), fields_{.address = std::string(text)} {}

    std::atomic<CachedDocument*> document = nullptr;
    std::atomic<CachedImage*> image = nullptr;
    std::atomic<int> mark = 0;
    std::atomic<bool> isIndex = false;
    std::atomic<const HTProtocol*> protocol = nullptr;

    // Under the lock.
    struct Fields {
        HTList<HTChildAnchor> children;
        std::unordered_map<std::string_view, HTChildAnchor*> namedChildren;
        HTList<HTAnchor*> sources;
        std::string address;
        std::optional<std::string> title;
        HTList<std::string> methods;
        std::string physical;
        HTList<HTCacheItem*> cacheItems;
    };

private:
    friend class HTAnchorLock;
    Fields fields_;
};

// Holds the anchors' lock for as long as it lives.
class HTAnchorLock {
public:
    HTAnchorLock();

    HTAnchor::Links& links(HTAnchor& anchor) const { return anchor.links_; }
    const HTAnchor::Links& links(const HTAnchor& anchor) const { return anchor.links_; }
    HTParentAnchor::Fields& fields(HTParentAnchor& parent) const { return parent.fields_; }
    const HTParentAnchor::Fields& fields(const HTParentAnchor& parent) const { return parent.fields_; }

private:
    std::unique_lock<std::mutex> lock_;
};

// Nothing in the suite calls HTAnchor_followMainLink, HTAnchor_followLinkOfType, HTAnchor_makeMainLink,
// HTAnchor_setAddress, HTAnchor_physical, HTAnchor_appendTitle, HTAnchor_isIndex, HTAnchor_protocol, HTAnchor_mark,
// HTAnchor_setMark, HTAnchor_hasChildren, HTAnchor_makeNewestChild, HTAnchor_delete or HTAnchor_deleteLinks; they
// round off the interface for a caller that builds on the library.

// Forgets every anchor.
void HTAnchor_initTable();

// A child anchor when a name follows the '#', else a parent anchor. These three make what is missing.
HTAnchor* HTAnchor_findAddress(std::string_view address);
// The anchor of the address when one has been made, else null; it makes none.
HTAnchor* HTAnchor_lookUp(std::string_view address);
// An empty tag always gives a new child.
HTChildAnchor* HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag);
// Unless `href` is empty, the child links to it, taken relative to the parent.
HTChildAnchor* HTAnchor_findChildAndLink(HTParentAnchor* parent, std::string_view tag, std::string_view href,
                                         Atom linkType);

bool HTAnchor_link(HTAnchor* source, HTAnchor* destination, Atom linkType);
HTAnchor* HTAnchor_followMainLink(const HTAnchor* anchor);
HTAnchor* HTAnchor_followLinkOfType(const HTAnchor* anchor, Atom linkType);
// Swaps one of the further links with the main link.
bool HTAnchor_makeMainLink(HTAnchor* anchor, HTLink link);

// From here on a missing anchor is harmless: nothing is changed, and the answer is empty.

// With "#tag" for a named child.
std::string HTAnchor_address(const HTAnchor* anchor);
std::string HTAnchor_rawAddress(const HTParentAnchor* parent);
// The anchor stays filed under its first address.
void HTAnchor_setAddress(HTAnchor* anchor, std::string_view address);
// What the last load fetched, after proxy or gateway.
std::string HTAnchor_physical(const HTParentAnchor* parent);
void HTAnchor_setPhysical(HTParentAnchor* parent, std::string_view address);

HTParentAnchor* HTAnchor_parent(const HTAnchor* anchor);
CachedDocument* HTAnchor_document(const HTParentAnchor* parent);
void HTAnchor_setDocument(HTParentAnchor* parent, CachedDocument* entry);
CachedImage* HTAnchor_image(const HTParentAnchor* parent);
void HTAnchor_setImage(HTParentAnchor* parent, CachedImage* node);
std::optional<std::string> HTAnchor_title(const HTParentAnchor* parent);
void HTAnchor_setTitle(HTParentAnchor* parent, std::string_view title);
void HTAnchor_appendTitle(HTParentAnchor* parent, std::string_view more);
bool HTAnchor_isIndex(const HTParentAnchor* parent);
void HTAnchor_setIndex(HTParentAnchor* parent);
const HTProtocol* HTAnchor_protocol(const HTParentAnchor* parent);
void HTAnchor_setProtocol(HTParentAnchor* parent, const HTProtocol* protocol);
int HTAnchor_mark(const HTParentAnchor* parent);
void HTAnchor_setMark(HTParentAnchor* parent, int mark);
bool HTAnchor_hasChildren(const HTParentAnchor* parent);
void HTAnchor_makeNewestChild(HTAnchor* child);
HTList<std::string>& HTAnchor_methods(const HTAnchorLock& lock, HTParentAnchor& parent);

// Frees the anchor, its children and the anchors that they link to, except those that hold a document or have sources.
// True when the anchor itself is gone. Nobody may still hold one of them.
bool HTAnchor_delete(HTParentAnchor* parent);
void HTAnchor_deleteLinks(HTAnchor* anchor);

}  // namespace www
