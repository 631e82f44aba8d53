// The loader's hold on an RC that shows a picture. It keeps the Doc alive, so it can wait in a queue or a chain and
// cross to any thread. Every call takes the Doc's lock and wakes a layout that waits for the picture.
#pragma once

#include <vector>

#include "render/model/doc.h"

namespace render {

class ImageRC {
public:
    ImageRC(DocPtr doc, int index);

    const DocPtr& doc() const { return doc_; }
    int index() const { return index_; }

    www::HTParentAnchor* anchor() const { return image_->anchor; }
    const std::string& source() const { return image_->source; }
    bool hasAltText() const { return !image_->altText.empty(); }
    bool isFormField() const { return isFormField_; }
    // From the page or an earlier setSize; zero when unknown.
    Size size() const;
    Picture picture() const;

    // Each of these lets the layout go on past the RC. The viewer shows the result after IMAGESREADY.
    void setSize(Size size) const;
    void setPicture(Picture picture, CacheReference reference) const;
    void setIcon(InternalIcon icon) const;
    void showAltText() const;
    void clear() const;

    bool operator==(const ImageRC&) const = default;

private:
    template <typename Change>
    void update(Change change) const;

    DocPtr doc_;
    int index_;
    InlineImage* image_;
    bool isFormField_;
};

// The RCs of a Doc whose pictures are fetched from an address, in document order.
std::vector<ImageRC> fetchedImages(const DocPtr& doc);

}  // namespace render
