#include "access/protocol/load.h"

#include <new>

#include "access/core/address.h"
#include "access/core/notices.h"
#include "access/core/strings.h"
#include "access/protocol/line_reader.h"
#include "access/stream/image.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/system.h"

namespace www {
namespace {

constexpr std::string_view DEFAULT_HOME = "http://www.example.org/";
constexpr int EXIT_OUT_OF_MEMORY = 1;

HTList<const HTProtocol*> HTProtocols;

const HTProtocol* findProtocol(std::string_view access) {
    auto found = std::ranges::find(HTProtocols, access, &HTProtocol::access);
    return found == HTProtocols.end() ? nullptr : *found;
}

// Whoever fetches it, a proxy too, an address that its protocol sends in lines of commands may not break them.
bool breaksCommandLine(std::string_view address) {
    const HTProtocol* own = findProtocol(HTParse(address, "file:", PARSE_ACCESS));
    return own && own->sendsAddressInLines && breaksLine(HTUnEscape(address));
}

std::string throughGateway(std::string_view address) {
    std::string hostAndPath = HTParse(address, "", PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION);
    return HTParse(std::string_view(hostAndPath).substr(1), WAIS_GATEWAY, PARSE_ALL);
}

// True when a memory cache holds what the request asks for.
bool serveFromCache(HTRequest& request) {
    if (!HTAnchor_image(request.anchor)) return HTAnchor_document(request.anchor) != nullptr;
    if (request.flags.inlineImage) return true;
    if (request.flags.internalViewer) HTPMImage_buildPage(request);
    return request.flags.internalViewer;
}

std::string withoutPassword(std::string address) {
    std::string_view host = HTScan(address).host.value_or("");
    size_t colon = host.find(':');
    size_t at = host.rfind('@');
    if (at == host.npos || colon > at) return address;
    return address.replace(host.data() - address.data() + colon + 1, at - colon - 1, "****");
}

// A document that arrived but could not be shown or saved failed as much as one that never came.
void logLoad(const HTRequest& request, int status) {
    std::string address = withoutPassword(HTAnchor_rawAddress(request.anchor));
    HTCleanURL(address);
    bool failed = status < 0 || (status == HT_LOADED && request.messageId != MSG_NONE);
    notices().LogPrintf("%24.24s %s %s %s\n", kernel::formatTime("%a %b %e %H:%M:%S %Y"), "local",
                        failed ? "FAIL" : "GET", address);
}

[[noreturn]] void outOfMemory(const char* module, const char* operation) {
    kernel::printError("%s %s: out of memory.\nProgram aborted.\n", module, operation);
    kernel::exitProcess(EXIT_OUT_OF_MEMORY);
}

std::string escapeKeywords(std::string_view keywords) {
    while (!keywords.empty() && isWhite(keywords.front())) keywords.remove_prefix(1);
    while (!keywords.empty() && isWhite(keywords.back())) keywords.remove_suffix(1);
    std::string query;
    for (char c : keywords) query += isWhite(c) ? "+" : HTEscape({&c, 1}, EscapeMask::Strict);
    return query;
}

}  // namespace

void HTRegisterProtocol(const HTProtocol& protocol) {
    HTList_addObject(HTProtocols, &protocol);
}

const HTProtocol* HTGetPhysical(HTRequest& request, std::string_view instead) {
    std::string address = instead.empty() ? HTAnchor_rawAddress(request.anchor) : std::string(instead);
    std::string access = HTParse(address, "file:", PARSE_ACCESS);
    std::string proxy = access == "file" || access == "news" ? "" : HTProxyAddress.get();
    // The address goes behind the proxy's path, so a proxy typed as "http://host:port" still needs its '/'.
    if (!proxy.empty() && !proxy.ends_with('/')) proxy += '/';

    request.flags.viaProxy = !proxy.empty();
    if (request.flags.viaProxy || access == "wais") {
        if (!request.flags.viaProxy) {
            address = throughGateway(address);
        } else if (!address.starts_with(proxy)) {
            address.insert(0, proxy);
        }
        access = HTParse(address, "http:", PARSE_ACCESS);
    }
    HTAnchor_setPhysical(request.anchor, address);
    request.physical = std::move(address);

    const HTProtocol* protocol = findProtocol(access);
    if (protocol) HTAnchor_setProtocol(request.anchor, protocol);
    return protocol;
}

int HTLoad(HTRequest& request, std::string_view instead) try {
    if (request.method == HTMethod::Invalid) request.method = HTMethod::Get;
    const HTProtocol* protocol = HTGetPhysical(request, instead);
    if (!protocol) {
        request.messageId = MSG_NO_PHYSICAL_ADDRESS;
        return HT_NO_ACCESS;
    }
    if (request.physical.empty()) {
        request.messageId = MSG_NO_ANCHOR;
        return HT_FAILED;
    }
    if (breaksCommandLine(instead.empty() ? HTAnchor_rawAddress(request.anchor) : std::string(instead))) {
        request.messageId = MSG_LINE_BREAK_IN_ADDRESS;
        return HT_FAILED;
    }
    return protocol->load(request);
} catch (const std::bad_alloc&) {
    outOfMemory("HTACCESS", "HTLoad");
}

bool loadPastCaches(HTRequest& request) {
    int status = HTLoad(request);
    logLoad(request, status);
    if (status == HT_LOADED) return request.messageId == MSG_NONE;
    if (status == HT_NO_DATA) return true;
    request.failWith(userHalt ? MSG_USER_HALT : MSG_STRANGE_REPLY);
    return false;
}

bool HTLoadDocument(HTRequest& request) {
    if (!request.outputFormat) request.outputFormat = WWW_PRESENT;
    request.cacheItem = nullptr;
    request.requestedAnchor = request.anchor;
    request.redirections = 0;
    return (!request.flags.reload && serveFromCache(request)) || loadPastCaches(request);
}

bool HTBindAnchor(HTAnchor* anchor, HTRequest& request) {
    if (!anchor) return false;
    request.anchor = anchor->parent;
    request.childAnchor = anchor->asChild();
    return true;
}

bool HTLoadAnchor(HTAnchor* anchor, HTRequest& request) {
    return HTBindAnchor(anchor, request) && HTLoadDocument(request);
}

bool HTLoadAbsolute(std::string_view address, HTRequest& request) {
    return HTLoadAnchor(HTAnchor_findAddress(address), request);
}

bool HTLoadToStream(std::string_view address, HTRequest& request) {
    return HTLoadAbsolute(address, request);
}

bool HTLoadRelative(std::string_view address, const HTAnchor* base, HTRequest& request) {
    return HTLoadAbsolute(HTParse(HTStrip(address), HTAnchor_address(base), PARSE_ALL), request);
}

bool HTSearch(std::string_view keywords, const HTAnchor* index, HTRequest& request) {
    std::string address = HTAnchor_address(index);
    return HTLoadRelative(address.substr(0, address.find('?')) + '?' + escapeKeywords(keywords), index, request);
}

bool HTSearchAbsolute(std::string_view keywords, std::string_view indexAddress, HTRequest& request) {
    return HTSearch(keywords, HTAnchor_findAddress(indexAddress), request);
}

HTAnchor* HTHomeAnchor() {
    return HTAnchor_findAddress(DEFAULT_HOME);
}

int HTLoadMailto(HTRequest& request) {
    request.messageId = MSG_NO_MAILTO;
    return HT_FAILED;
}

int HTLoadNewsPost(HTRequest& request) {
    request.messageId = MSG_NO_NEWSPOST;
    return HT_FAILED;
}

StreamPtr HTPutDocument(HTRequest& request) {
    request.method = HTMethod::Put;
    const HTProtocol* protocol = HTGetPhysical(request);
    if (!protocol) request.messageId = MSG_NO_PHYSICAL_ADDRESS;
    return protocol && protocol->saveStream ? protocol->saveStream(request) : nullptr;
}

}  // namespace www
