// All that the library needs of the program above it, but for its notices (access/core/notices.h). The calls come on
// the thread that runs the load, several threads at a time; boxes and dialogs block that thread until the user answers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "access/core/atom.h"
#include "access/core/installed.h"
#include "access/core/stream.h"

namespace www {

struct HTParentAnchor;
struct HTRequest;
class HTStructured;

// Ends every socket wait within a quarter of a second. The front end clears it before a new load.
inline std::atomic<bool> userHalt = false;

// Tells the front end which of its workers reports.
using ProgressKey = uint64_t;

// The document builder's tokens that plain text and picture pages are made of, under the builder's own codes.
enum class PageToken {
    Character = -101,
    LineEnd = -102,
    Tab = -103,
    TitleStart = 1,
    TitleEnd = 2,
    PreformattedStart = 20,
    PreformattedEnd = 21,
};

struct Credentials {
    std::string user;
    std::string password;
};

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize&) const = default;
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The character, in code page 850, counts only for PageToken::Character.
    virtual void PutToken(PageToken token, char character) = 0;
    // Null, with a message id in the request, when the output format cannot be served.
    virtual std::shared_ptr<HTStructured> HTML_new(HTRequest& request, Atom input, Atom output, StreamPtr sink) = 0;
    virtual StreamPtr HTML_present(HTRequest& request, Atom input, Atom output, StreamPtr sink) = 0;
    // Puts the picture at the request's anchor into the page being built, makes its cache node, and sets the request's
    // receivePictureFile.
    virtual void putPagePicture(HTRequest& request) = 0;
    // Long before the picture is complete. The size belongs in the cache node of that anchor.
    virtual void pictureSizeKnown(HTParentAnchor& picture, PictureSize size) = 0;

    virtual void SetSlotConnecting(ProgressKey key) = 0;
    virtual void SetSlotWaiting(ProgressKey key) = 0;
    virtual void SetSlotLoadLength(ProgressKey key, int64_t total) = 0;
    virtual void AddSlotBytes(ProgressKey key, int64_t count) = 0;
    virtual void SetSlotLoadDone(ProgressKey key, int64_t count) = 0;

    // True for OK.
    virtual bool ConfirmBox(std::string_view text) = 0;
    // These give nothing on Cancel, and must return at shutdown.
    virtual std::optional<std::string> InputDialog(std::string_view prompt, std::string_view reply) = 0;
    virtual std::optional<Credentials> AuthDialog(std::string_view title, const Credentials& shown) = 0;
    // Asks for a name to save under.
    virtual std::optional<std::string> FileDialog(std::string_view title, std::string_view name) = 0;

    // The program text of the viewer table's first row.
    virtual std::string sourceEditor() = 0;
    // The password of anonymous FTP.
    virtual std::string emailAddress() = 0;
};

// Before the first load. The front end outlives every load.
inline constinit Installed<FrontEnd> installedFrontEnd("the access library's front end");

inline void setFrontEnd(FrontEnd* frontEnd) {
    installedFrontEnd.set(frontEnd);
}
inline FrontEnd& frontEnd() {
    return installedFrontEnd.get();
}

}  // namespace www
