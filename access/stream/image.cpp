#include "access/stream/image.h"

#include "access/core/request.h"
#include "access/core/suffix.h"
#include "access/core/temp_file.h"
#include "access/stream/output_file.h"
#include "access/stream/picture_size.h"
#include "access/stream/plain_text.h"
#include "platform/kernel/lookup.h"

namespace www {
namespace {

constexpr size_t HEADER_CAPACITY = 2048;
constexpr size_t RETRY_AFTER = 128;

struct SizeReader {
    std::string_view type;
    Sniffed (*read)(std::string_view start);
    size_t firstLook;
};

constexpr SizeReader SIZE_READERS[] = {
    {"image/gif", HTPMImage_sniffGIF, 16},
    {"image/jpeg", HTPMImage_sniffJPEG, 128},
    {"image/bmp", HTPMImage_sniffBMP, 26},
    {"image/x-xbitmap", HTPMImage_sniffXBM, 128},
};

constexpr std::string_view PAGE_TYPES[] = {"image/gif", "image/x-xbitmap", "image/tiff", "image/jpeg", "image/bmp"};

class ImageStream final : public HTStream {
public:
    ImageStream(HTRequest& request, Atom input, Atom output, kernel::File file)
        : request_(request), output_(output), file_(std::move(file)) {
        reader_ = kernel::findEntry(SIZE_READERS, input->name, &SizeReader::type);
        if (reader_) nextLook_ = reader_->firstLook;
    }

    std::string_view className() const override { return output_->name; }

    void free() override {
        if (!file_.close()) {
            request_.failWith(MSG_WRITE_ERROR);
            file_.discard();
        } else if (request_.receivePictureFile) {
            request_.receivePictureFile(file_.path());
        } else {
            request_.localFile = file_.path();
        }
    }

    void abort() override { file_.discard(); }

    void write(std::string_view data) override {
        file_.write(data);
        if (reader_) HTPMImage_sniff(data);
    }

private:
    void HTPMImage_sniff(std::string_view data) {
        header_ += data.substr(0, HEADER_CAPACITY - header_.size());
        bool isFull = header_.size() == HEADER_CAPACITY;
        if (!isFull && header_.size() < nextLook_) return;

        Sniffed size = reader_->read(header_);
        nextLook_ = header_.size() + RETRY_AFTER;
        if (isFull || !size.failedWith(NoSize::NeedMore)) reader_ = nullptr;
        if (size) frontEnd().pictureSizeKnown(picture(), *size);
    }

    // An inline picture's cache node hangs on the address that the page named, wherever the server redirected to.
    HTParentAnchor& picture() const {
        return *(output_ == WWW_IMAGE && request_.requestedAnchor ? request_.requestedAnchor : request_.anchor);
    }

    HTRequest& request_;
    Atom output_;
    OutputFile file_;
    const SizeReader* reader_ = nullptr;  // null once there is nothing more to find out
    std::string header_;
    size_t nextLook_ = 0;
};

StreamPtr HTPMImage(HTRequest& request, Atom input, Atom output) {
    auto file = HTTempFileName(HTFileSuffix(input));
    if (!file) {
        HTTempFileFailed(request, file.error());
        return nullptr;
    }
    return std::make_shared<ImageStream>(request, input, output, std::move(*file));
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr HTPMImageInline(HTRequest& request, std::string_view, Atom input, Atom, StreamPtr) {
    return HTPMImage(request, input, WWW_IMAGE);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr HTPMImagePage(HTRequest& request, std::string_view, Atom input, Atom, StreamPtr) {
    HTPMImage_buildPage(request);
    return HTPMImage(request, input, WWW_PRESENT);
}

void HTPMImage_setPresentations(Presentations& list) {
    for (std::string_view type : PAGE_TYPES) HTSetConversion(list, type, WWW_PRESENT->name, HTPMImagePage, 1);
}

void HTPMImage_buildPage(HTRequest& request) {
    request.flags.imagePage = true;
    putPageTitle(HTAnchor_title(request.anchor).value_or(HTAnchor_address(request.anchor)));
    frontEnd().putPagePicture(request);
}

}  // namespace www
