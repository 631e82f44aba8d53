// Loading an address: the registry of protocols, proxy and gateway, and the memory-cache short cut. A load runs to its
// end on the calling thread; several threads may load at once, each with its own request.
#pragma once

#include <string>
#include <string_view>

#include "access/core/request.h"
#include "platform/kernel/guarded.h"

namespace www {

// A setting that the main thread replaces while workers read it. Empty when it is not set.
class SharedText {
public:
    void set(std::string_view text) { *text_.lock() = text; }
    std::string get() const { return text_.copy(); }

private:
    mutable kernel::Guarded<std::string> text_;
};

// Put in front of the address as it stands, with a '/' between them when it lacks its own.
inline SharedText HTProxyAddress;
inline SharedText HTNewsHost;
// The built-in gateway that fetches "wais:" addresses.
inline constexpr std::string_view WAIS_GATEWAY = "http://wais-gateway.invalid:8001/";

// Any status but the first two is a failure, with a message id in the request.
enum LoadStatus : int {
    HT_LOADED = 29999,
    HT_NO_DATA = -9999,  // handled without a document
    HT_FAILED = -1,
    HT_EMPTY_ADDRESS = -2,
    HT_NO_ADDRESS = -3,
    HT_NO_ACCESS = -10,
    HT_NO_ANCHOR = -12,
};

struct HTProtocol {
    std::string_view access;
    int (*load)(HTRequest& request);
    StreamPtr (*saveStream)(HTRequest& request) = nullptr;
    // The protocol sends parts of the address, unescaped, as lines of commands: an address whose unescaped text holds
    // a line break is refused before anything is sent, whoever gave it.
    bool sendsAddressInLines = false;
};

// Before the first load. The record must last.
void HTRegisterProtocol(const HTProtocol& protocol);

// Nothing in the suite calls HTLoadToStream, HTSearchAbsolute, HTHomeAnchor or HTPutDocument, and HTLoadRelative and
// HTSearch are reached only from HTSearchAbsolute.
// These are true when the document was delivered, was found in a memory cache, or needs no delivery.
bool HTLoadAnchor(HTAnchor* anchor, HTRequest& request);
bool HTLoadAbsolute(std::string_view address, HTRequest& request);
bool HTLoadToStream(std::string_view address, HTRequest& request);
bool HTLoadRelative(std::string_view address, const HTAnchor* base, HTRequest& request);
bool HTSearch(std::string_view keywords, const HTAnchor* index, HTRequest& request);
bool HTSearchAbsolute(std::string_view keywords, std::string_view indexAddress, HTRequest& request);
// Loads the anchor that the request is bound to.
bool HTLoadDocument(HTRequest& request);
// The same, whatever the memory caches hold.
bool loadPastCaches(HTRequest& request);

bool HTBindAnchor(HTAnchor* anchor, HTRequest& request);
HTAnchor* HTHomeAnchor();

// These give a load status. `instead` takes the place of the anchor's address for this one load.
int HTLoad(HTRequest& request, std::string_view instead = {});
int HTLoadMailto(HTRequest& request);
int HTLoadNewsPost(HTRequest& request);

// Sets the physical address, and gives the protocol that fetches it or null.
const HTProtocol* HTGetPhysical(HTRequest& request, std::string_view instead = {});

// The stream that replaces the document at the request's anchor, or none.
StreamPtr HTPutDocument(HTRequest& request);

}  // namespace www
