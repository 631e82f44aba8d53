#include "render/build/rc_writer.h"

#include <utility>

#include "render/build/collect.h"
#include "render/front_end.h"

namespace render {
namespace {

bool isGroup(DocState state) {
    return state == DocState::InAnimate || state == DocState::InSelect || state == DocState::InTextArea;
}

bool endsGroup(DocState group, RCKind kind) {
    if (group == DocState::InAnimate) return kind == RCKind::AnimateEnd;
    return kind == RCKind::FormEnd || kind == (group == DocState::InSelect ? RCKind::SelectEnd : RCKind::TextAreaEnd);
}

bool hasFetchedImage(const RC& rc) {
    const InlineImage* image = ImageOfRC(rc);
    return image && image->isFetched();
}

}  // namespace

void RCWriter::MarkDocRC(RC rc) {
    const bool isFirst = state_ == DocState::New;
    if (isGroup(state_)) {
        addToGroup(rc);
    } else {
        addOutsideGroup(rc);
    }
    if (isFirst) frontEnd().showDoc(doc_);
}

void RCWriter::finish() {
    if (isGroup(state_)) closeGroup();
    state_ = frontEnd().queryImages() ? DocState::LoadingImages : DocState::Complete;
    doc_->setState(state_);
}

void RCWriter::addOutsideGroup(RC rc) {
    switch (rc.kind) {
        case RCKind::AnimateStart: return openGroup(rc, DocState::InAnimate);
        case RCKind::SelectStart: return openGroup(rc, DocState::InSelect);
        case RCKind::TextAreaStart: return openGroup(rc, DocState::InTextArea);
        default: state_ = DocState::Building;
    }
    if (hasFetchedImage(rc)) {
        rc.loadState = LoadState::Init;
        frontEnd().queueImage(ImageRC(doc_, publish(rc)));
    } else if (rc.kind == RCKind::Field && !RCHasImage(rc)) {
        makeControl(publish(rc));
    } else {
        rc.loadState = LoadState::Loaded;
        publish(rc);
    }
}

// The RCs of a group stay unmarked, so the layout waits in front of them until the group is closed.
void RCWriter::addToGroup(const RC& rc) {
    const int index = publish(rc);
    if (endsGroup(state_, rc.kind)) {
        closeGroup();
    } else if (state_ == DocState::InAnimate && rc.kind == RCKind::Image && hasFetchedImage(rc)) {
        frontEnd().loadInlineImage(ImageRC(doc_, index));
    }
}

int RCWriter::publish(const RC& rc) {
    doc_->addRC(rc, state_);
    return count_++;
}

void RCWriter::openGroup(const RC& rc, DocState state) {
    state_ = state;
    groupStart_ = publish(rc);
}

void RCWriter::closeGroup() {
    switch (std::exchange(state_, DocState::Building)) {
        case DocState::InSelect: closeField(RCKind::SelectStart, CollectSelect); break;
        case DocState::InTextArea: closeField(RCKind::TextAreaStart, CollectTextArea); break;
        default: closeAnimation();
    }
    doc_->setState(state_);
}

// The section's content leaves the page: its pictures become the halt button's frames.
void RCWriter::closeAnimation() {
    std::vector<Picture> frames;
    std::vector<CacheReference> references;
    {
        const auto content = doc_->lock();
        RCArray& rcs = content->rcs;
        const std::size_t end = rcs.size();
        frames.reserve(CountAnimationImages(rcs, static_cast<std::size_t>(groupStart_), end));
        for (std::size_t position = static_cast<std::size_t>(groupStart_); position < end;) {
            if (auto frame = TakeAnimationFrame(rcs, position, end)) {
                frames.push_back(std::move(frame->picture));
                references.push_back(std::move(frame->reference));
            }
        }
    }
    if (!frames.empty()) frontEnd().makeCustomAnimation(frames);
}

std::size_t CountAnimationImages(const RCArray& rcs, std::size_t first, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t index = first; index < end && rcs[index].kind != RCKind::AnimateEnd; ++index) {
        const InlineImage* image = rcs[index].get<InlineImage*>();
        if (image && image->picture) ++count;
    }
    return count;
}

std::optional<AnimationFrame> TakeAnimationFrame(RCArray& rcs, std::size_t& position, std::size_t end) {
    while (position < end) {
        RC& rc = rcs[position++];
        const bool sectionEnds = rc.kind == RCKind::AnimateEnd;
        std::optional<AnimationFrame> frame;
        if (InlineImage* image = rc.get<InlineImage*>(); image && image->picture)
            frame = AnimationFrame{std::exchange(image->picture, {}), std::move(image->cacheReference)};
        ClearRC(rc);
        if (frame) return frame;
        if (sectionEnds) break;
    }
    return std::nullopt;
}

void RCWriter::closeField(RCKind startKind, void (*collect)(RCArray&, std::size_t)) {
    int start = count_ - 1;
    {
        const auto content = doc_->lock();
        RCArray& rcs = content->rcs;
        while (rcs[start].kind != startKind) --start;
        // Of elements nested in one another only the innermost becomes a field.
        for (int index = groupStart_; index < start; ++index) ClearRC(rcs[index]);
        collect(rcs, start);
        if (rcs.back().kind == RCKind::FormEnd) rcs.back().loadState = LoadState::Loaded;
        content->hasFormFields = true;
    }
    makeControl(start);
}

void RCWriter::makeControl(int index) {
    frontEnd().makeControl(doc_, index);
    doc_->lock()->rcs[index].loadState = LoadState::Loaded;
    doc_->wakeReaders();
}

}  // namespace render
