#include "access/stream/mime.h"

#include <utility>

#include "access/core/request.h"
#include "access/core/strings.h"
#include "access/stream/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t LONGEST_VALUE = 127;

enum class Field { ContentLength, TransferEncoding, ContentType };

struct KnownField {
    std::string_view name;
    Field field;
};

constexpr KnownField KNOWN_FIELDS[] = {
    {"content-length:", Field::ContentLength},
    {"content-transfer-encoding:", Field::TransferEncoding},
    {"content-type:", Field::ContentType},
};

// Other names that servers give a type we know.
struct TypeAlias {
    std::string_view alias;
    std::string_view type;
};

constexpr TypeAlias TYPE_ALIASES[] = {
    {"image/x-ms-bmp", "image/bmp"},
    {"image/x-bmp", "image/bmp"},
    {"image/x-windows-bmp", "image/bmp"},
};

// The type alone, in lower case: "TEXT/HTML; charset=x" is an HTML page like any other.
Atom formatOf(std::string_view contentType) {
    std::string type = kernel::toLower(takeUntil(contentType, ";"));
    // No conversion matches a type without a subtype, not even "*/*", so its body would vanish without a word.
    if (!kernel::contains(type, '/')) return WWW_UNKNOWN;
    const auto* alias = kernel::findEntry(TYPE_ALIASES, type, &TypeAlias::alias);
    Atom format = HTAtom_for(alias ? alias->type : type);
    // A header that announces another header could nest parsers until the stack overflows.
    return format == WWW_MIME ? WWW_BINARY : format;
}

class MIMEParser final : public HTStream {
public:
    MIMEParser(HTRequest& request, StreamPtr sink) : request_(request), sink_(std::move(sink)) {}

    std::string_view className() const override { return "MIMEParser"; }

    void free() override {
        if (state_ != State::Body) request_.failWith(MSG_CLOSED_WITHOUT_DOCUMENT);
        if (!target_) return;
        if (received_ < contentLength_) target_->sourceFailed(MSG_BROKEN_PIPE);
        target_->free();
    }

    void abort() override {
        if (target_) target_->abort();
    }

    void sourceFailed(int messageId) override {
        if (state_ != State::Body) request_.failWith(messageId);
        if (target_) target_->sourceFailed(messageId);
    }

    bool wantsMore() const override { return state_ != State::GivenUp; }

    void write(std::string_view data) override {
        // Carriage returns play no part in the header, so a CR LF ends a line as a line feed does.
        for (; !data.empty() && state_ != State::Body; data.remove_prefix(1)) {
            if (state_ == State::GivenUp) return;
            if (data.front() == '\r') continue;
            lineLength_ = data.front() == '\n' ? 0 : lineLength_ + 1;
            if (lineLength_ > LONGEST_LINE) return giveUp();
            readHeader(data.front());
        }
        if (!target_ || data.empty()) return;
        received_ += std::ssize(data);
        target_->write(data);
    }

private:
    enum class State { LineStart, Name, BeforeValue, Value, SkipLine, AfterLineEnd, Body, GivenUp };

    void readHeader(char c) {
        switch (state_) {
            case State::LineStart: return atLineStart(c);
            case State::Name: return inName(c);
            case State::BeforeValue: return beforeValue(c);
            case State::Value: return inValue(c);
            case State::SkipLine: return skipLine(c);
            case State::AfterLineEnd: return afterLineEnd(c);
            case State::Body:
            case State::GivenUp: return;
        }
    }

    // A header line that never ends would keep the load going for ever.
    void giveUp() {
        state_ = State::GivenUp;
        request_.failWith(MSG_LINE_TOO_LONG);
    }

    void atLineStart(char c) {
        if (c == '\n') return beginBody();
        text_.clear();
        state_ = State::Name;
        inName(c);
    }

    void inName(char c) {
        text_ += kernel::toLower(c);
        auto known = std::ranges::find_if(KNOWN_FIELDS, [&](const KnownField& f) { return f.name.starts_with(text_); });
        if (known == std::end(KNOWN_FIELDS)) return skipLine(c);
        if (known->name != text_) return;
        field_ = known->field;
        text_.clear();
        state_ = State::BeforeValue;
    }

    void beforeValue(char c) {
        if (c == '\n') return endLine(State::BeforeValue);
        if (isWhite(c)) return;
        state_ = State::Value;
        inValue(c);
    }

    void inValue(char c) {
        if (isWhite(c)) {
            applyValue();
            if (c == '\n') endLine(State::AfterLineEnd);
        } else if (text_.size() < LONGEST_VALUE) {
            text_ += c;
        } else {
            state_ = State::SkipLine;
        }
    }

    void skipLine(char c) {
        state_ = State::SkipLine;
        if (c == '\n') endLine(State::AfterLineEnd);
    }

    void endLine(State ifContinued) {
        resume_ = ifContinued;
        state_ = State::AfterLineEnd;
    }

    void afterLineEnd(char c) {
        if (c == '\n' || !isWhite(c)) return atLineStart(c);
        state_ = resume_;
    }

    void applyValue() {
        switch (field_) {
            case Field::ContentLength: contentLength_ = kernel::leadingLong(text_); break;
            case Field::TransferEncoding: encoding_ = HTAtom_for(text_); break;
            case Field::ContentType: format_ = formatOf(text_); break;
        }
    }

    void beginBody() {
        target_ = HTStreamStack(format_, request_);
        if (!target_) target_ = sink_;
        state_ = State::Body;
        frontEnd().SetSlotLoadLength(request_.progressKey, contentLength_);
    }

    HTRequest& request_;
    StreamPtr sink_;
    StreamPtr target_;  // without one the body is discarded

    State state_ = State::LineStart;
    State resume_ = State::LineStart;
    Field field_ = Field::ContentType;
    std::string text_;  // the name or value being read
    size_t lineLength_ = 0;

    Atom format_ = WWW_PLAINTEXT;
    Atom encoding_ = nullptr;
    int64_t contentLength_ = 0;
    int64_t received_ = 0;
};

}  // namespace

StreamPtr HTMIMEConvert(HTRequest& request, std::string_view, Atom, Atom, StreamPtr sink) {
    return std::make_shared<MIMEParser>(request, std::move(sink));
}

}  // namespace www
