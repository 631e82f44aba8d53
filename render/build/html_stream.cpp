#include "render/build/html_stream.h"

#include <utility>

#include "access/core/anchor.h"
#include "access/core/latin1.h"
#include "access/core/notices.h"
#include "access/core/suffix.h"
#include "access/core/temp_file.h"
#include "access/sgml/parser.h"
#include "access/stream/format.h"
#include "render/build/builder.h"
#include "render/build/html_elements.h"
#include "render/front_end.h"
#include "render/texts.h"

namespace render {
namespace {

using www::Element;

class HTMLStream : public www::HTStructured {
public:
    explicit HTMLStream(www::StreamPtr target) : target_(std::move(target)) {}

    std::string_view className() const override { return "text/html"; }
    void free() override {
        if (target_) target_->free();
    }
    void abort() override { www::notices().WarningBox(MSG_STREAM_ABORTED); }

protected:
    www::StreamPtr target_;
};

class Presentation final : public HTMLStream {
public:
    Presentation(www::StreamPtr target, std::string address)
        : HTMLStream(std::move(target)), address_(std::move(address)) {}

    void write(std::string_view data) override {
        for (const char character : data) put_character(character);
    }

    // CR LF is one line end and a CR by itself a blank.
    void put_character(char character) override {
        switch (character) {
            case '\n': heldCR_ = false; return PutToken({TokenCode::LineEnd});
            case '\t': return put({TokenCode::Tab});
            case '\r':
                if (heldCR_) return put({TokenCode::Character, ' '});
                heldCR_ = true;
                return;
            default: return put({TokenCode::Character, www::displayCharacter(character)});
        }
    }

    void start_element(Element element, const www::Attributes& attributes) override {
        if (element == Element::ISINDEX) putSearchForm();
        put(startToken(element, attributes, address_));
        if (element == Element::HR) put({TokenCode::Rule});
    }

    void end_element(Element element) override { put(endToken(element)); }

    void put_entity(int entity) override {
        for (const char character : www::HTMLDocType.entities[entity].text) put({TokenCode::Character, character});
    }

private:
    void put(const Token& token) {
        if (std::exchange(heldCR_, false)) PutToken({TokenCode::Character, ' '});
        PutToken(token);
    }

    void putSearchForm() {
        const www::Attributes none;
        start_element(Element::HR, none);
        write(TEXT_SEARCHABLE_INDEX);
        start_element(Element::P, none);
        write(TEXT_QUERY);
        for (const Element element : {Element::INPUT, Element::BR, Element::HR}) start_element(element, none);
    }

    std::string address_;
    bool heldCR_ = false;
};

class SourceEcho final : public HTMLStream {
public:
    using HTMLStream::HTMLStream;

    void write(std::string_view data) override { target_->write(data); }

    void start_element(Element element, const www::Attributes& attributes) override {
        const www::HTTag& tag = www::HTMLDocType.tag(element);
        writeAll({"\n<", tag.name});
        for (std::size_t number = 0; number < tag.attributes.size(); ++number) {
            if (attributes.has(number)) writeAll({" ", tag.attributes[number]});
            if (const auto value = attributes.value(number)) writeAll({"=", *value});
        }
        write(tag.content == www::Content::Empty ? ">\n" : ">");
    }

    void end_element(Element element) override { writeAll({" </", www::HTMLDocType.tag(element).name, ">\n"}); }
    void put_entity(int entity) override { writeAll({" &", www::HTMLDocType.entities[entity].name, ". "}); }

private:
    void writeAll(std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces) write(piece);
    }
};

}  // namespace

std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                            www::StreamPtr sink) {
    if (output == www::WWW_PRESENT) {
        return std::make_shared<Presentation>(std::move(sink), www::HTAnchor_address(request.anchor));
    }
    if (output == www::WWW_SOURCE) {
        if (!sink) sink = www::HTStreamStack(input, request);
        if (sink) return std::make_shared<SourceEcho>(std::move(sink));
    }
    request.messageId = www::MSG_NOT_IMPLEMENTED;
    return nullptr;
}

www::StreamPtr HTML_present(www::HTRequest& request, www::Atom input, www::Atom output, www::StreamPtr sink) {
    auto target = HTML_new(request, input, output, std::move(sink));
    if (!target) return nullptr;
    auto copy = www::HTTempFileName(www::HTFileSuffix(input));
    if (!copy) {
        www::HTTempFileFailed(request, copy.error());
        return nullptr;
    }
    request.localFile = copy->path();
    www::StreamPtr parser = www::SGML_begin(www::HTMLDocType, std::move(target));
    www::SGML_setCopyFile(*parser, std::move(*copy));
    return parser;
}

}  // namespace render
