// The record of one load. The front end's worker fills it, hands it to HTLoadAnchor and reads the outcome from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "access/core/anchor.h"
#include "access/core/front_end.h"
#include "access/core/messages.h"
#include "access/core/stream.h"

namespace www {

enum class HTMethod : uint8_t { Invalid, Get, Head, Post, Put, Delete, Checkout, Checkin, ShowMethod, Link, Unlink };

std::string_view HTMethod_name(HTMethod method);
// Nothing in the suite calls HTMethod_enum or HTMethod_inList.
HTMethod HTMethod_enum(std::string_view name);
bool HTMethod_inList(HTMethod method, const HTList<std::string>& names);

struct RequestFlags {
    bool reload = false;          // skip the memory caches
    bool inlineImage = false;     // the picture goes into another page
    bool internalViewer = false;  // show a cached picture as a page
    bool imagePage = false;       // set by the load: it has built a page of one picture
    bool viaProxy = false;        // set by the load
};

struct HTAARequest;

struct HTRequest {
    // What the front end asks for.
    HTMethod method = HTMethod::Invalid;  // taken as Get
    std::string postData;
    Presentations conversions;
    RequestFlags flags;
    Atom outputFormat = WWW_PRESENT;
    StreamPtr outputStream;
    ProgressKey progressKey = 0;
    // Takes over the temporary file of a complete picture. Without it the name goes into localFile.
    std::function<void(std::string path)> receivePictureFile;

    // What it reads afterwards.
    int messageId = MSG_NONE;
    std::string messageDetail;  // said after the message's text, such as the folder that could not be made
    std::string localFile;      // the temporary copy of the source, which the front end deletes
    HTParentAnchor* anchor = nullptr;
    HTChildAnchor* childAnchor = nullptr;

    // The state of the load.
    HTParentAnchor* requestedAnchor = nullptr;  // the anchor before any redirection
    std::string physical;                       // this load's own copy of the anchor's physical address
    int redirections = 0;
    const HTCacheItem* cacheItem = nullptr;
    std::function<void(const std::string& path)> receiveCachedFile;
    Atom language = nullptr;
    Atom encoding = nullptr;
    std::shared_ptr<HTAARequest> authorization;

    // Keeps an earlier message, which is nearer to the cause.
    void failWith(int id) {
        if (messageId == MSG_NONE) messageId = id;
    }
    // The message's text, with its detail.
    std::string messageWords() const {
        std::string words(messageText(messageId));
        return messageDetail.empty() ? words : words + " " + messageDetail;
    }
};

inline std::unique_ptr<HTRequest> HTRequest_new() {
    return std::make_unique<HTRequest>();
}

// Aborts the request's output stream, if it has one, and gives minus the status.
int HTML_abortOutput(HTRequest& request, int status);

}  // namespace www
