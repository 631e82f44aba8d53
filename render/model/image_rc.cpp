#include "render/model/image_rc.h"

#include <algorithm>
#include <utility>

namespace render {
namespace {

Size clamped(Size size) {
    return {std::clamp(size.width, 0, MAX_BOX_PELS), std::clamp(size.height, 0, MAX_BOX_PELS)};
}

}  // namespace

ImageRC::ImageRC(DocPtr doc, int index) : doc_(std::move(doc)), index_(index) {
    const auto content = doc_->lock();
    const RC& rc = content->rcs[index];
    image_ = ImageOfRC(rc);
    isFormField_ = rc.kind == RCKind::Field;
}

template <typename Change>
void ImageRC::update(Change change) const {
    {
        const auto content = doc_->lock();
        RC& rc = content->rcs[index_];
        change(rc);
        if (rc.loadState == LoadState::Init) rc.loadState = LoadState::Size;
    }
    doc_->wakeReaders();
}

Size ImageRC::size() const {
    const auto content = doc_->lock();
    return image_->size;
}

Picture ImageRC::picture() const {
    const auto content = doc_->lock();
    return image_->picture;
}

void ImageRC::setSize(Size size) const {
    update([&](RC&) { image_->size = clamped(size); });
}

void ImageRC::setPicture(Picture picture, CacheReference reference) const {
    update([&](RC&) {
        image_->icon = InternalIcon::None;
        if (image_->size.width == 0) image_->size = clamped(picture.size);
        image_->picture = std::move(picture);
        // The reference held before is given back once the lock is free.
        std::swap(image_->cacheReference, reference);
    });
}

void ImageRC::setIcon(InternalIcon icon) const {
    update([&](RC&) { image_->icon = icon; });
}

void ImageRC::showAltText() const {
    update([](RC& rc) {
        if (ImageOfRC(rc)) RCToAltText(rc);
    });
}

void ImageRC::clear() const {
    update(ClearRC);
}

std::vector<ImageRC> fetchedImages(const DocPtr& doc) {
    std::vector<int> indices;
    {
        const auto content = doc->lock();
        for (int index = 0; const RC& rc : content->rcs) {
            const InlineImage* image = ImageOfRC(rc);
            if (image && image->isFetched()) indices.push_back(index);
            ++index;
        }
    }
    std::vector<ImageRC> images;
    images.reserve(indices.size());
    for (const int index : indices) images.emplace_back(doc, index);
    return images;
}

}  // namespace render
