// A loaded page. The document worker builds it, the formatter lays it out, image workers fill in its pictures and
// the main thread paints it, all at the same time.
//
// A Doc is shared: the viewer, the document cache, a format pass, a print job and each picture job hold a DocPtr,
// and the last of them frees it. It owns everything that its RCs point at and frees none of it before then.
// One lock guards all that changes in it; nobody waits for another thread while holding that lock. The builder
// hands its RCs over through a second lock of their own, so that it never waits for a layout or a paint that holds
// the first: whoever takes the Doc's lock finds every RC that was handed over before. A layout holds the lock for
// long stretches and lets those that wait for it in after each RC (Locked::letWaitersIn), so that a paint never
// waits for a whole line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/guarded.h"
#include "render/model/layout.h"
#include "render/model/picture_budget.h"
#include "render/model/rc.h"
#include "render/model/text_pool.h"

namespace www {
struct HTAnchor;
}

namespace render {

enum class DocState : std::uint8_t {
    New,
    InAnimate = 2,
    InSelect = 4,
    InTextArea,
    Building,
    LoadingImages,
    Complete,
};

// What a Doc's lock guards.
struct DocContent {
    DocState state = DocState::New;
    RCArray rcs;
    Layout layout;
    std::optional<std::string> title;
    std::optional<std::string> fragment;  // still to be scrolled into view
    bool hasFormFields = false;
    bool searchableIndex = false;
    bool imagesOnAtBuild = false;
};

// What RCs and Styles point at. Only the builder adds to it.
struct DocStorage {
    TextPool text;
    TextPool addresses;  // of the links
    std::deque<Style> styles;
    std::deque<LinkRef> links;
    std::deque<InlineImage> images;
    std::deque<FormInfo> forms;
    std::deque<FormField> fields;
    std::deque<OptionInfo> options;
    // A built-in icon that the page shows many times in the same way, as a listing or a menu does, is one picture.
    std::map<std::pair<InternalIcon, Align>, InlineImage*> sharedIcons;
};

class Doc {
public:
    // Holds the Doc's lock for as long as it lives, and finds every RC that was handed over whenever it takes it.
    class Locked : public kernel::Guarded<DocContent>::Locked {
    public:
        explicit Locked(Doc& doc) : kernel::Guarded<DocContent>::Locked(doc.content_), doc_(&doc) {
            doc.takeArrivals(**this);
        }

        // Lets go of the lock until Doc::wakeReaders is called.
        void waitForChange();
        // When other threads wait for the lock, lets go of it until one of them has had it. Whatever was found under
        // the lock may have changed, apart from the addresses of the RCs.
        void letWaitersIn();

    private:
        Doc* doc_;
    };

    Doc(www::HTAnchor* anchor, std::string address) : anchor_(anchor), address_(std::move(address)) {
        const auto content = content_.lock();
        content->layout.rcs = &content->rcs;
    }

    Locked lock() { return Locked(*this); }
    // To be called after every change that GetRC may be waiting for.
    void wakeReaders() { rcReadyEvent.notify_all(); }
    // Appends a completed RC, with the state that the Doc has from then on, and wakes the readers that wait.
    void addRC(const RC& rc, DocState state);

    www::HTAnchor* anchor() const { return anchor_; }
    const std::string& address() const { return address_; }
    DocStorage& storage() { return storage_; }
    PictureBudget& pictureBudget() { return pictureBudget_; }

    // Each of these takes the lock itself.
    DocState state();
    void setState(DocState state);
    std::optional<std::string> title();
    int rcCount();
    void setFragment(std::optional<std::string> name);

private:
    // The RCs that were added and are not in the content yet. Readers that wait count themselves here, so that a
    // new RC wakes them.
    struct Arrivals {
        std::mutex mutex;
        std::vector<RC> rcs;
        DocState state = DocState::New;
        int waitingReaders = 0;
    };

    // With the Doc's lock held.
    bool takeArrivals(DocContent& content);

    www::HTAnchor* const anchor_;
    const std::string address_;
    DocStorage storage_;
    PictureBudget pictureBudget_;
    std::condition_variable rcReadyEvent;
    kernel::Guarded<DocContent> content_;
    Arrivals arrivals_;
};

using DocPtr = std::shared_ptr<Doc>;

DocPtr NewDoc(www::HTAnchor* anchor, std::string address);

// Waits until RC number `index` exists and is ready for layout; null when there will be none, or once `abort` is
// set. Whoever sets `abort` then takes the Doc's lock and calls wakeReaders.
const RC* GetRC(Doc::Locked& doc, int index, const std::atomic<bool>& abort);

// Puts every fetched picture back to unloaded and gives back its cache reference. With `forgetSizes` only the sizes
// that the page gave remain.
void releaseImages(Doc& doc, bool forgetSizes);

}  // namespace render
