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

// The layout is faster than the builder. Were it to come back at once, the two would trade the lock for every RC.
void Doc::Locked::waitForChange() {
    constexpr std::chrono::microseconds HEAD_START{500};
    doc_->rcReadyEvent.wait(lock_);
    lock_.unlock();
    std::this_thread::sleep_for(HEAD_START);
    lock_.lock();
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
