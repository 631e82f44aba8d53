#include "access/protocol/wais_source.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/core/request.h"
#include "access/core/strings.h"
#include "access/protocol/load.h"
#include "access/protocol/page.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t MOST_TEXT = 10000;

enum Field {
    VERSION,
    IP_ADDRESS,
    IP_NAME,
    TCP_PORT,
    DATABASE_NAME,
    COST,
    COST_UNIT,
    FREE,
    MAINTAINER,
    DESCRIPTION,
    KEYWORD_LIST,
    SOURCE,
    UNKNOWN,
    FIELD_COUNT
};

constexpr std::array<std::string_view, FIELD_COUNT> KEYWORDS = {
    "version", "ip-address", "ip-name",     "tcp-port",     "database-name", "cost",    "cost-unit",
    "free",    "maintainer", "description", "keyword-list", "source",        "unknown",
};

enum class State { BeforeList, BeforeKeyword, Keyword, BeforeValue, Word, Parenthesised, Quoted, Escaped, Done };

class WSRCParser final : public HTStream {
public:
    explicit WSRCParser(std::shared_ptr<HTStructured> target) : target_(std::move(target)) {}

    std::string_view className() const override { return "WSRCParser"; }
    void write(std::string_view data) override {
        for (char c : data) put_character(c);
    }
    void put_character(char c) override;
    void sourceFailed(int messageId) override { target_->sourceFailed(messageId); }
    // A cut file still tells what it has.
    void free() override { HTWSRC_writeDescription(); }
    void abort() override { HTWSRC_writeDescription(); }

private:
    void append(char c) {
        if (text_.size() < MOST_TEXT) text_ += c;
    }
    void begin(State state) {
        text_.clear();
        state_ = state;
    }
    void store() {
        fields_[field_] = text_;
        state_ = State::BeforeKeyword;
    }
    void selectField() {
        const auto found = kernel::indexOfEntry(KEYWORDS, text_);
        field_ = found ? static_cast<Field>(*found) : UNKNOWN;
        if (!found) HTTrace(kernel::format("HTWSRC: Unknown field `%s' in source file\n", text_));
        state_ = State::BeforeValue;
    }

    void HTWSRC_giveField(Field field);
    void HTWSRC_writeDescription();

    std::shared_ptr<HTStructured> target_;
    std::array<std::optional<std::string>, FIELD_COUNT> fields_;
    State state_ = State::BeforeList;
    std::string text_;
    Field field_ = UNKNOWN;
};

void WSRCParser::put_character(char c) {
    switch (state_) {
        case State::BeforeList:
            if (c == '(') state_ = State::BeforeKeyword;
            break;
        case State::BeforeKeyword:
            if (c == ')') state_ = State::Done;
            if (c == ':') begin(State::Keyword);
            break;
        case State::Keyword:
            if (isWhite(c)) {
                selectField();
            } else {
                append(c);
            }
            break;
        case State::BeforeValue:
            if (c == ')') {
                state_ = State::Done;
            } else if (c == '"') {
                begin(State::Quoted);
            } else if (c == '(') {
                begin(State::Parenthesised);
                append(c);
            } else if (!isWhite(c)) {
                begin(State::Word);
                append(c);
            }
            break;
        case State::Word:
            if (isWhite(c)) {
                store();
            } else {
                append(c);
            }
            break;
        case State::Parenthesised:
            if (c == ')') {
                store();
            } else {
                append(c);
            }
            break;
        case State::Quoted:
            if (c == '"') {
                store();
            } else if (c == '\\') {
                state_ = State::Escaped;
            } else {
                append(c);
            }
            break;
        case State::Escaped:
            append(c);
            state_ = State::Quoted;
            break;
        case State::Done: break;
    }
}

void WSRCParser::HTWSRC_giveField(Field field) {
    target_->put_string(KEYWORDS[field]);
    if (fields_[field]) {
        target_->put_string(": " + *fields_[field] + "; ");
    } else {
        target_->put_string(" NOT GIVEN in source file; ");
    }
}

void WSRCParser::HTWSRC_writeDescription() {
    HTStructured& target = *target_;
    const auto& database = fields_[DATABASE_NAME];
    if (database) {
        std::string name = *database;
        constexpr std::string_view SOURCE_ENDING = ".src";
        if (name.size() > SOURCE_ENDING.size() && kernel::endsWithIgnoreCase(name, SOURCE_ENDING)) {
            name.resize(name.size() - SOURCE_ENDING.size());
        }
        putElement(target, Element::TITLE, name + " WAIS source file");
        putElement(target, Element::H1, name + " description");
    }
    startElement(target, Element::DL);

    startElement(target, Element::DT);
    target.put_string("Access links");
    startElement(target, Element::DD);
    const auto& host = fields_[IP_NAME];
    if (host && database) {
        std::string where = kernel::format("%s:%s/%s", *host, fields_[TCP_PORT].value_or(std::string(WAIS_PORT)),
                                           HTEscape(*database, EscapeMask::Strict));
        putLink(target, "wais://" + where, "Direct access");
        target.put_string(" or ");
        putLink(target, std::string(WAIS_GATEWAY) + where, "through Kestrin gateway");
    } else {
        HTWSRC_giveField(IP_NAME);
        HTWSRC_giveField(DATABASE_NAME);
    }
    if (const auto& maintainer = fields_[MAINTAINER]) {
        startElement(target, Element::DT);
        target.put_string("Maintainer");
        startElement(target, Element::DD);
        target.put_string(*maintainer);
    }
    startElement(target, Element::DT);
    target.put_string("Host");
    startElement(target, Element::DD);
    if (host) target.put_string(*host);
    target.end_element(Element::DL);

    if (const auto& description = fields_[DESCRIPTION]) putElement(target, Element::PRE, *description);
    target.free();
}

}  // namespace

int HTWSRC_hexValue(char c) {
    return kernel::hexDigitValue(c).value_or(0);
}

StreamPtr HTWSRCConvert(HTRequest& request, std::string_view, Atom input, Atom output, StreamPtr sink) {
    if (request.outputFormat == WWW_SAVE) return saveTarget(request);
    auto target = frontEnd().HTML_new(request, input, output, std::move(sink));
    if (!target) return nullptr;
    return std::make_shared<WSRCParser>(std::move(target));
}

}  // namespace www
