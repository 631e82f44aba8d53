// The record of every address met. One parent anchor stands for a document; its children stand for the named places and
// the link sources in it. Anchors do not move, so a pointer to one is good on every thread, and the functions here lock
// what they touch.
#pragma once

#include <any>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    HTLink mainLink;
    HTList<HTLink> links;
    std::atomic<bool> loaded = false;  // the front end's: a load of this anchor has run
    HTParentAnchor* const parent;      // a parent anchor points to itself
};

struct HTChildAnchor : HTAnchor {
    HTChildAnchor(HTParentAnchor* owner, std::string_view name) : HTAnchor(owner), tag(name) {}

    const std::string tag;  // empty for a link source without a name
};

struct HTParentAnchor : HTAnchor {
    explicit HTParentAnchor(std::string_view text) : HTAnchor(this), address(text) {}

    HTList<HTChildAnchor> children;
    std::unordered_map<std::string_view, HTChildAnchor*> namedChildren;
    std::vector<HTChildAnchor*> numberedSources;  // by the number of their link in the document
    HTList<HTAnchor*> sources;
    std::atomic<CachedDocument*> document = nullptr;
    std::atomic<CachedImage*> image = nullptr;
    std::any imageChain;     // the front end's: what waits for this picture
    bool imageBusy = false;  // the front end's: a load of this picture is queued or running
    std::string address;
    std::atomic<int> mark = 0;
    std::atomic<bool> isIndex = false;
    std::optional<std::string> title;
    HTList<std::string> methods;
    std::atomic<const HTProtocol*> protocol = nullptr;
    std::string physical;
    HTList<HTCacheItem*> cacheItems;
};

// Forgets every anchor.
void HTAnchor_initTable();

// A child anchor when a name follows the '#', else a parent anchor. These three make what is missing.
HTAnchor* HTAnchor_findAddress(std::string_view address);
// An empty tag always gives a new child.
HTChildAnchor* HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag);
// Unless `href` is empty, the child links to it, taken relative to the parent. With a number, a link without a tag
// has the child of that number in the parent's document: a document that is built again, as each reload or visit of
// a page that has left the cache builds it, finds the sources of its earlier build, where new ones would live as long
// as the program.
HTChildAnchor* HTAnchor_findChildAndLink(HTParentAnchor* parent, std::string_view tag, std::string_view href,
                                         Atom linkType, std::optional<size_t> linkNumber = std::nullopt);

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
HTList<std::string>& HTAnchor_methods(HTParentAnchor& parent);

// Frees the anchor, its children and the anchors that they link to, except those that hold a document or have sources.
// True when the anchor itself is gone. Nobody may still hold one of them.
bool HTAnchor_delete(HTParentAnchor* parent);
void HTAnchor_deleteLinks(HTAnchor* anchor);

}  // namespace www
