// Adds completed RCs to a Doc and sets off what each of them needs: the first one shows the Doc, a picture is
// queued, a field gets its control, and the end of a SELECT, TEXTAREA or ANIMATE folds what it held.
#pragma once

#include <optional>

#include "render/model/doc.h"

namespace render {

// A picture taken out of an ANIMATE section, with the cache reference that keeps it.
struct AnimationFrame {
    Picture picture;
    CacheReference reference;
};

// The pictures of the section from `first`, up to its end RC.
std::size_t CountAnimationImages(const RCArray& rcs, std::size_t first, std::size_t end);
// Takes the RCs from `position` up to and including the next picture or the section's end, clearing each.
std::optional<AnimationFrame> TakeAnimationFrame(RCArray& rcs, std::size_t& position, std::size_t end);

class RCWriter {
public:
    explicit RCWriter(DocPtr doc) : doc_(std::move(doc)) {}

    int count() const { return count_; }
    void MarkDocRC(RC rc);
    // Closes a group that is still open and leaves the Doc complete, or waiting for its pictures.
    void finish();

private:
    void addOutsideGroup(RC rc);
    void addToGroup(const RC& rc);
    int publish(const RC& rc);
    void openGroup(const RC& rc, DocState state);
    void closeGroup();
    void closeAnimation();
    void closeField(RCKind startKind, void (*collect)(RCArray&, std::size_t));
    void makeControl(int index);

    DocPtr doc_;
    DocState state_ = DocState::New;
    int count_ = 0;
    int groupStart_ = 0;
};

}  // namespace render
