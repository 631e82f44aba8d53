#include "access/protocol/copy.h"

#include <utility>
#include <vector>

#include "access/core/address.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/protocol/load.h"
#include "access/protocol/tcp.h"
#include "access/stream/format.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr int STATUS_NOT_IMPLEMENTED = 501;

template <class Consumer>
net::Status forEachBlock(net::Socket& socket, std::span<char> buffer, Consumer consume) {
    for (;;) {
        auto count = HTReadSocket(socket, buffer);
        if (!count) return count.error();
        if (*count == 0) return {};
        consume(std::string_view(buffer.data(), *count));
    }
}

template <class Consumer>
void copyBlocks(net::Socket& socket, HTStream& sink, Consumer consume) {
    std::vector<char> buffer(LARGEST_PIECE);
    while (sink.wantsMore()) {
        auto count = HTReadSocket(socket, buffer);
        if (!count) return sink.sourceFailed(HTSocketErrorMessage(count.error()));
        if (*count == 0) return;
        consume(std::string_view(buffer.data(), *count));
    }
}

// A name with an unknown suffix counts as HTML, which is good enough for showing it but not for dropping its bytes.
bool savesUnknownFormat(const HTRequest& request) {
    return request.outputFormat == WWW_SAVE && isFormatGuessed(HTParse(request.physical, "", PARSE_PATH));
}

bool isBinary(Atom format, const HTRequest& request) {
    if (format == WWW_BINARY || format == WWW_UNKNOWN) return true;
    if (request.encoding && request.encoding != ENCODING_8BIT && request.encoding != ENCODING_7BIT) return true;
    for (std::string_view kind : {"image/", "video/", "audio/"}) {
        if (kernel::contains(format->name, kind)) return true;
    }
    return format == WWW_HTML && savesUnknownFormat(request);
}

class NetToTextStream final : public HTStream {
public:
    explicit NetToTextStream(StreamPtr sink) : sink_(std::move(sink)) {}

    std::string_view className() const override { return "NetToText"; }
    void free() override { sink_->free(); }
    void abort() override { sink_->abort(); }
    void sourceFailed(int messageId) override { sink_->sourceFailed(messageId); }

    void write(std::string_view data) override {
        while (!data.empty()) {
            if (carriageReturnPending_ && data.front() != '\n') sink_->put_character('\r');
            sink_->write(takeUntil(data, "\r"));
            carriageReturnPending_ = skipPrefix(data, "\r");
        }
    }

private:
    StreamPtr sink_;
    bool carriageReturnPending_ = false;
};

}  // namespace

int64_t HTCopy(ProgressKey key, net::Socket& socket, HTStream& sink) {
    int64_t total = 0;
    copyBlocks(socket, sink, [&](std::string_view block) {
        frontEnd().AddSlotBytes(key, std::ssize(block));
        sink.write(block);
        total += std::ssize(block);
    });
    frontEnd().SetSlotLoadDone(key, 0);
    return total;
}

void HTFileCopy(ProgressKey key, kernel::File& file, HTStream& sink) {
    if (auto size = static_cast<int64_t>(file.size())) frontEnd().SetSlotLoadLength(key, size);
    if (!file.seek(0)) return sink.sourceFailed(MSG_READ_ERROR);

    std::vector<char> buffer(LARGEST_PIECE);
    while (!userHalt) {
        auto count = file.read(buffer);
        if (!count) return sink.sourceFailed(MSG_READ_ERROR);
        frontEnd().AddSlotBytes(key, static_cast<int64_t>(*count));
        if (*count == 0) return;
        sink.write({buffer.data(), *count});
    }
    sink.sourceFailed(MSG_USER_HALT);
}

void HTCopyNoCR(net::Socket& socket, HTStream& sink) {
    copyBlocks(socket, sink, [&](std::string_view block) {
        do {
            sink.write(takeUntil(block, "\r"));
        } while (skipPrefix(block, "\r"));
    });
}

bool HTSocketToFile(std::span<char> buffer, net::Socket& socket, kernel::File& file) {
    bool written = true;
    auto read = forEachBlock(socket, buffer, [&](std::string_view block) { written = written && file.write(block); });
    return read && written;
}

int HTParseSocket(Atom format, net::Socket& socket, HTRequest& request) {
    StreamPtr stream = HTStreamStack(format, request);
    if (!stream) return failWithoutStream(request);
    if (isBinary(format, request)) {
        HTCopy(request.progressKey, socket, *stream);
    } else {
        HTCopyNoCR(socket, *stream);
    }
    stream->free();
    return HT_LOADED;
}

int HTParseFile(Atom format, kernel::File& file, HTRequest& request) {
    StreamPtr stream = HTStreamStack(format, request);
    if (!stream) return failWithoutStream(request);
    HTFileCopy(request.progressKey, file, *stream);
    stream->free();
    return HT_LOADED;
}

int failWithoutStream(HTRequest& request, int messageId) {
    request.failWith(messageId);
    return HTML_abortOutput(request, STATUS_NOT_IMPLEMENTED);
}

StreamPtr NetToText(StreamPtr sink) {
    return std::make_shared<NetToTextStream>(std::move(sink));
}

}  // namespace www
