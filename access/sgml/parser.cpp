#include "access/sgml/parser.h"

#include <algorithm>
#include <vector>

#include "access/core/chunk.h"
#include "access/core/strings.h"
#include "access/stream/output_file.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t BUFFER_STEP = 128;

bool isName(std::string_view written, std::string_view upperCase) {
    return std::ranges::equal(written, upperCase, {}, [](char c) { return kernel::toUpper(c); });
}

// The elements are in the order of their initials, though not quite in that of their names.
std::optional<Element> findElement(const SGMLDTD& dtd, std::string_view name) {
    if (name.empty()) return std::nullopt;
    char initial = kernel::toUpper(name.front());
    auto tag = std::ranges::lower_bound(dtd.tags, initial, {}, [](const HTTag& t) { return t.name.front(); });
    for (; tag != dtd.tags.end() && tag->name.front() == initial; ++tag) {
        if (isName(name, tag->name)) return static_cast<Element>(tag - dtd.tags.begin());
    }
    return std::nullopt;
}

std::optional<size_t> findAttribute(const HTTag& tag, std::string_view name) {
    auto found = std::ranges::find_if(tag.attributes, [&](std::string_view known) { return isName(name, known); });
    if (found == tag.attributes.end()) return std::nullopt;
    return found - tag.attributes.begin();
}

std::optional<int> findEntity(const SGMLDTD& dtd, std::string_view name) {
    auto found = std::ranges::lower_bound(dtd.entities, name, {}, &HTEntity::name);
    if (found == dtd.entities.end() || found->name != name) return std::nullopt;
    return found - dtd.entities.begin();
}

// Whether some entity's name begins with the text.
bool beginsEntity(const SGMLDTD& dtd, std::string_view start) {
    auto found = std::ranges::lower_bound(dtd.entities, start, {}, &HTEntity::name);
    return found != dtd.entities.end() && found->name.starts_with(start);
}

// The lowest eight bits of the number with which the text begins.
std::optional<char> referencedCharacter(std::string_view text) {
    int base = skipPrefix(text, "x") || skipPrefix(text, "X") ? 16 : 10;
    std::optional<char> code;
    for (char c : text) {
        int digit = kernel::hexDigitValue(c).value_or(base);
        if (digit >= base) break;
        code = static_cast<char>(code.value_or(0) * base + digit);
    }
    return code;
}

class SGMLContext final : public HTStream {
public:
    SGMLContext(const SGMLDTD& dtd, std::shared_ptr<HTStructured> target) : dtd_(dtd), target_(std::move(target)) {}

    void setCopyFile(kernel::File file) { copy_.emplace(std::move(file)); }

    std::string_view className() const override { return "SGMLParser"; }

    void free() override {
        target_->free();
        copy_.reset();
    }

    void abort() override {
        target_->abort();
        copy_.reset();
    }

    void sourceFailed(int messageId) override { target_->sourceFailed(messageId); }

    void write(std::string_view data) override {
        if (copy_) copy_->write(data);
        while (!data.empty()) {
            data.remove_prefix(takeRun(data));
            if (data.empty()) break;
            SGML_character(data.front());
            data.remove_prefix(1);
        }
    }

private:
    enum class State {
        Text,
        Literal,
        Tag,
        TagGap,
        Attribute,
        AttributeGap,
        Equals,
        Value,
        SingleQuoted,
        DoubleQuoted,
        EntityStart,
        Entity,
        CharacterReference,
        EndTag,
        Junk,
    };

    // Most of a page is text and quoted values, whose bytes need no decision one by one.
    size_t takeRun(std::string_view data) {
        std::string_view run;
        if (state_ == State::Text) {
            run = {data.begin(), std::ranges::find_if(data, [](char c) { return c == '<' || c == '&'; })};
            if (!run.empty()) target_->write(run);
        } else if (state_ == State::DoubleQuoted) {
            run = data.substr(0, data.find('"'));
            HTChunkPuts(buffer_, run.substr(0, LONGEST_LINE - std::min(buffer_.size, LONGEST_LINE)));
        }
        return run.size();
    }

    void SGML_character(char c) {
        switch (state_) {
            case State::Text: return inText(c);
            case State::Literal: return inLiteral(c);
            case State::Tag: return inTag(c);
            case State::TagGap: return inTagGap(c);
            case State::Attribute: return inAttribute(c);
            case State::AttributeGap: return c == '=' ? enter(State::Equals) : inTagGap(c);
            case State::Equals: return afterEquals(c);
            case State::Value: return inValue(c);
            case State::SingleQuoted: return c == '\'' ? storeValue() : collect(c);
            case State::DoubleQuoted: return c == '"' ? storeValue() : collect(c);
            case State::EntityStart: return afterAmpersand(c);
            case State::Entity: return inEntity(c);
            case State::CharacterReference: return inCharacterReference(c);
            case State::EndTag: return inEndTag(c);
            case State::Junk: return inJunk(c);
        }
    }

    void enter(State state) {
        state_ = state;
        buffer_.size = 0;
    }

    // A name or value that runs on past what any server should send, such as the value of a quote that never closes, is
    // cut there: no name is that long, and the rest of the value would only take memory.
    void collect(char c) {
        if (buffer_.size < LONGEST_LINE) HTChunkPutc(buffer_, c);
    }

    // What follows a '<' or '&' is handed on as text once it can no longer be markup, rather than kept until it ends.
    void handOn(char first) {
        target_->put_character(first);
        target_->write(buffer_.text());
        enter(State::Text);
    }

    Content content() const { return open_.empty() ? Content::Mixed : dtd_.tag(open_.back()).content; }

    void inText(char c) {
        if (c == '<') {
            enter(content() == Content::Mixed ? State::Tag : State::Literal);
        } else if (c == '&' && (content() == Content::Mixed || content() == Content::ReplaceableCharacterData)) {
            enter(State::EntityStart);
        } else {
            target_->put_character(c);
        }
    }

    // After a '<' in an element that knows no markup but its own end tag.
    void inLiteral(char c) {
        std::string_view name = dtd_.tag(element_).name;
        size_t position = buffer_.size;
        HTChunkPutc(buffer_, c);
        bool fitsEndTag =
            position == 0 ? c == '/' : position <= name.size() && kernel::toUpper(c) == name[position - 1];
        // Blanks may go on for ever; past a line's worth of them this is no end tag.
        if ((fitsEndTag || isWhite(c)) && buffer_.size <= LONGEST_LINE) return;

        if (c == '>' && position > name.size()) {
            end_element(element_);
            enter(State::Text);
        } else {
            handOn('<');
        }
    }

    void inTag(char c) {
        if (kernel::isAlnum(c)) return collect(c);
        if (c == '/') {
            state_ = State::EndTag;
        } else if (auto element = findElement(dtd_, buffer_.text())) {
            element_ = *element;
            attributes_.clear();
            c == '>' ? start_element() : enter(State::TagGap);
        } else {
            enter(State::Junk);
            inJunk(c);
        }
    }

    void inTagGap(char c) {
        if (isWhite(c)) return;
        if (c == '>') return start_element();
        enter(State::Attribute);
        collect(c);
    }

    void inAttribute(char c) {
        if (!isWhite(c) && c != '>' && c != '=') return collect(c);
        attribute_ = findAttribute(dtd_.tag(element_), buffer_.text());
        if (attribute_) attributes_.set(*attribute_);
        c == '>' ? start_element() : enter(c == '=' ? State::Equals : State::AttributeGap);
    }

    void afterEquals(char c) {
        if (isWhite(c)) return;
        if (c == '>') return start_element();
        if (c == '\'') return enter(State::SingleQuoted);
        if (c == '"') return enter(State::DoubleQuoted);
        enter(State::Value);
        collect(c);
    }

    void inValue(char c) {
        if (!isWhite(c) && c != '>') return collect(c);
        storeValue();
        inTagGap(c);
    }

    void storeValue() {
        if (attribute_) attributes_.set(*attribute_, buffer_.text());
        enter(State::TagGap);
    }

    void afterAmpersand(char c) {
        if (c == '#') return enter(State::CharacterReference);
        enter(State::Entity);
        inEntity(c);
    }

    void inEntity(char c) {
        if (kernel::isAlnum(c)) {
            collect(c);
            // A long word after an '&' is text like any other.
            if (!beginsEntity(dtd_, buffer_.text())) handOn('&');
            return;
        }
        if (auto entity = findEntity(dtd_, buffer_.text())) {
            target_->put_entity(*entity);
            return endReference(c);
        }
        handOn('&');
        inText(c);
    }

    void inCharacterReference(char c) {
        if (kernel::isAlnum(c)) return collect(c);
        if (auto character = referencedCharacter(buffer_.text())) target_->put_character(*character);
        endReference(c);
    }

    // Only a semicolon belongs to the reference that it ends.
    void endReference(char c) {
        enter(State::Text);
        if (c != ';') inText(c);
    }

    void inEndTag(char c) {
        if (kernel::isAlnum(c)) return collect(c);
        if (auto element = findElement(dtd_, buffer_.text())) {
            end_element(*element);
        } else if (buffer_.size == 0 && !open_.empty()) {
            end_element(open_.back());
        }
        enter(c == '>' ? State::Text : State::Junk);
    }

    void inJunk(char c) {
        if (c != '>') return;
        element_ = Element::COMMENT;
        attributes_.clear();
        start_element();
    }

    void start_element() {
        target_->start_element(element_, attributes_);
        if (dtd_.tag(element_).content != Content::Empty) {
            open_.push_back(element_);
            ++timesOpen(element_);
        }
        enter(State::Text);
    }

    // Also ends whatever was opened inside the element.
    void end_element(Element element) {
        if (timesOpen(element) == 0) return;
        Element innermost;
        do {
            innermost = open_.back();
            open_.pop_back();
            --timesOpen(innermost);
            target_->end_element(innermost);
        } while (innermost != element);
    }

    size_t& timesOpen(Element element) { return timesOpen_[static_cast<size_t>(element)]; }

    const SGMLDTD& dtd_;
    std::shared_ptr<HTStructured> target_;
    std::optional<OutputFile> copy_;

    State state_ = State::Text;
    HTChunk buffer_ = HTChunkCreate(BUFFER_STEP);
    Element element_ = Element::COMMENT;  // of the last start tag
    std::optional<size_t> attribute_;     // the one whose value is being read, if it is known
    Attributes attributes_;
    std::vector<Element> open_;
    // Comments are never closed, so the stack gets too deep to search at every stray end tag.
    std::array<size_t, ELEMENT_COUNT> timesOpen_{};
};

}  // namespace

StreamPtr SGML_begin(const SGMLDTD& dtd, std::shared_ptr<HTStructured> target) {
    return std::make_shared<SGMLContext>(dtd, std::move(target));
}

void SGML_setCopyFile(HTStream& parser, kernel::File file) {
    dynamic_cast<SGMLContext&>(parser).setCopyFile(std::move(file));
}

}  // namespace www
