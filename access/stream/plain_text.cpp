#include "access/stream/plain_text.h"

#include <utility>

#include "access/core/latin1.h"
#include "access/core/request.h"
#include "access/core/suffix.h"
#include "access/core/temp_file.h"
#include "access/stream/output_file.h"

namespace www {
namespace {

void put(PageToken token, char character = 0) {
    frontEnd().PutToken(token, character);
}

class PlainText final : public HTStream {
public:
    PlainText(HTRequest& request, kernel::File copy) : request_(request), copy_(std::move(copy)) {}

    std::string_view className() const override { return "PlainText"; }

    void free() override {
        put(PageToken::PreformattedEnd);
        if (isEmpty_) request_.failWith(MSG_CLOSED_WITHOUT_DOCUMENT);
        copy_.close();
    }

    void abort() override { copy_.close(); }

    void write(std::string_view data) override {
        if (!data.empty()) isEmpty_ = false;
        copy_.write(data);
        for (char c : data) show(c);
    }

private:
    void show(char c) {
        bool afterCarriageReturn = std::exchange(carriageReturnPending_, c == '\r');
        if (afterCarriageReturn && c != '\n') put(PageToken::Character, ' ');
        switch (c) {
            case '\r': break;
            case '\n': put(PageToken::LineEnd); break;
            case '\t': put(PageToken::Tab); break;
            default: put(PageToken::Character, displayCharacter(c));
        }
    }

    HTRequest& request_;
    OutputFile copy_;
    bool carriageReturnPending_ = false;
    bool isEmpty_ = true;
};

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr HTPlainPresent(HTRequest& request, std::string_view, Atom input, Atom, StreamPtr) {
    auto file = HTTempFileName(HTFileSuffix(input));
    if (!file) {
        HTTempFileFailed(request, file.error());
        return nullptr;
    }
    request.localFile = file->path();
    putPageTitle(HTAnchor_address(request.anchor));
    put(PageToken::PreformattedStart);
    return std::make_shared<PlainText>(request, std::move(*file));
}

void putPageTitle(std::string_view title) {
    put(PageToken::TitleStart);
    for (char c : title) put(PageToken::Character, c);
    put(PageToken::TitleEnd);
}

}  // namespace www
