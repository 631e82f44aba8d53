// A structured stream that writes the parser's events down as text, for tests to compare.
#pragma once

#include <string>

#include "access/sgml/html_dtd.h"
#include "access/sgml/structured.h"
#include "platform/kernel/format.h"

namespace www {

// Writes the events down as "<A HREF=x>text{amp}</A>".
class MarkupRecorder : public HTStructured {
public:
    explicit MarkupRecorder(std::string& out) : out_(out) {}

    std::string_view className() const override { return "recorder"; }
    void free() override {}
    void abort() override {}
    void write(std::string_view data) override { out_ += data; }
    void put_entity(int entity) override { out_ += kernel::format("{%s}", HTMLDocType.entities[entity].name); }
    void end_element(Element element) override { out_ += kernel::format("</%s>", HTMLDocType.tag(element).name); }

    void start_element(Element element, const Attributes& attributes) override {
        const HTTag& tag = HTMLDocType.tag(element);
        out_ += kernel::format("<%s", tag.name);
        for (size_t i = 0; i < tag.attributes.size(); ++i) {
            if (attributes.has(i)) out_ += kernel::format(" %s", tag.attributes[i]);
            if (auto value = attributes.value(i)) out_ += kernel::format("=%s", *value);
        }
        out_ += '>';
    }

private:
    std::string& out_;
};

}  // namespace www
