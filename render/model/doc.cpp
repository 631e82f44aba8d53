#include "render/model/doc.h"

#include <chrono>
#include <thread>
#include <vector>

namespace render {
namespace {

bool isReadyForLayout(const RC& rc) {
    if (rc.kind == RCKind::Empty) return true;
    return rc.loadState == LoadState::Size || rc.loadState == LoadState::Loaded || rc.loadState == LoadState::Error;
}

}  // namespace

// The layout is faster than the builder. Were it to come back at once, it would wake for every RC.
void Doc::Locked::waitForChange() {
    constexpr std::chrono::microseconds HEAD_START{500};
    Arrivals& arrivals = doc_->arrivals_;
    {
        // An RC added from here on sees this reader counted, and wakes it once it waits.
        const std::scoped_lock counting(arrivals.mutex);
        ++arrivals.waitingReaders;
    }
    std::unique_lock<std::mutex>& held = heldLock();
    if (!doc_->takeArrivals(**this)) doc_->rcReadyEvent.wait(held);
    {
        const std::scoped_lock counting(arrivals.mutex);
        --arrivals.waitingReaders;
    }
    held.unlock();
    std::this_thread::sleep_for(HEAD_START);
    held.lock();
    doc_->takeArrivals(**this);
}

void Doc::Locked::letWaitersIn() {
    if (kernel::Guarded<DocContent>::Locked::letWaitersIn()) doc_->takeArrivals(**this);
}

void Doc::addRC(const RC& rc, DocState state) {
    bool readersWait = false;
    {
        const std::scoped_lock adding(arrivals_.mutex);
        arrivals_.rcs.push_back(rc);
        arrivals_.state = state;
        readersWait = arrivals_.waitingReaders > 0;
    }
    if (!readersWait) return;
    // A reader that counted itself holds the Doc's lock until it waits, so the lock is ours once it does.
    { const Locked content(*this); }
    wakeReaders();
}

bool Doc::takeArrivals(DocContent& content) {
    const std::scoped_lock taking(arrivals_.mutex);
    if (arrivals_.rcs.empty()) return false;
    for (const RC& rc : arrivals_.rcs) {
        content.rcs.push_back(rc);
        if (rc.kind == RCKind::Field) content.hasFormFields = true;
    }
    content.state = arrivals_.state;
    arrivals_.rcs.clear();
    return true;
}

DocState Doc::state() {
    return lock()->state;
}

void Doc::setState(DocState state) {
    lock()->state = state;
    wakeReaders();
}

std::optional<std::string> Doc::title() {
    return lock()->title;
}

int Doc::rcCount() {
    return static_cast<int>(lock()->rcs.size());
}

void Doc::setFragment(std::optional<std::string> name) {
    lock()->fragment = std::move(name);
}

DocPtr NewDoc(www::HTAnchor* anchor, std::string address) {
    return std::make_shared<Doc>(anchor, std::move(address));
}

const RC* GetRC(Doc::Locked& doc, int index, const std::atomic<bool>& abort) {
    for (; !abort; doc.waitForChange()) {
        if (static_cast<std::size_t>(index) < doc->rcs.size()) {
            const RC& rc = doc->rcs[index];
            if (isReadyForLayout(rc) || doc->state == DocState::Complete) return &rc;
        } else if (doc->state >= DocState::LoadingImages) {
            break;
        }
    }
    return nullptr;
}

void releaseImages(Doc& doc, bool forgetSizes) {
    // Giving a reference back takes the cache's lock, so these outlive the Doc's.
    std::vector<CacheReference> references;
    const auto content = doc.lock();
    for (RC& rc : content->rcs) {
        InlineImage* image = ImageOfRC(rc);
        if (!image || !image->isFetched()) continue;
        rc.loadState = LoadState::Init;
        references.push_back(std::move(image->cacheReference));
        image->picture = {};
        image->icon = InternalIcon::None;
        if (forgetSizes) image->size = image->sizeInPage;
    }
}

}  // namespace render
