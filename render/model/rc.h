// A render component: one run of text, picture, rule or field of a page. An RC is a small value that points at
// things its Doc owns, so a copy taken under the Doc's lock stays good for as long as the Doc lives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string_view>
#include <type_traits>
#include <variant>

#include "render/model/form_field.h"
#include "render/model/inline_image.h"
#include "render/model/style.h"

namespace render {

enum class RCKind : std::uint8_t {
    Empty,
    AnimateStart,
    AnimateEnd,
    Text = 4,
    Image,
    Rule,
    Bullet,
    Field,
    SelectStart,
    Option,
    SelectEnd,
    FormStart = 13,
    FormEnd,
    TextAreaStart,
    TextAreaEnd,
};

enum class LoadState : std::uint8_t { NotExist, Init, Size, PaintMe, Loaded, Error, Delayed };

struct RuleInfo {
    static constexpr std::int16_t FULL_WIDTH = 100;  // per cent
    static constexpr std::int16_t DEFAULT_SIZE = 2;  // pels

    Align align = Align::Centre;
    std::int16_t width = FULL_WIDTH;
    std::int16_t size = DEFAULT_SIZE;
    bool widthInPercent = true;
    bool noShade = false;
};

// Characters in code page 850.
using TextBuf = std::string_view;

// The most characters that one RC holds. The builder's RCs hold a few dozen; a picture's alternative text that
// takes the picture's place is cut here.
inline constexpr std::size_t LONGEST_RC_TEXT = 0xFFFF;

// What an RC carries: nothing, its characters, its picture, rule, field, option or form.
class RCPayload {
public:
    RCPayload() = default;
    RCPayload(std::monostate) {}
    RCPayload(TextBuf text) : value_(text.data()), length_(text.size()), held_(Held::Text) {}
    RCPayload(InlineImage* image) : value_(image), held_(Held::Image) {}
    RCPayload(RuleInfo rule) : value_(rule), held_(Held::Rule) {}
    RCPayload(FormField* field) : value_(field), held_(Held::Field) {}
    RCPayload(OptionInfo* option) : value_(option), held_(Held::Option) {}
    RCPayload(const FormInfo* form) : value_(form), held_(Held::Form) {}

    // The payload if it is of that type, else the type's empty value.
    template <typename T>
    T get() const {
        if constexpr (std::is_same_v<T, TextBuf>) {
            return held_ == Held::Text ? TextBuf(value_.chars, length_) : TextBuf();
        } else if constexpr (std::is_same_v<T, InlineImage*>) {
            return held_ == Held::Image ? value_.image : nullptr;
        } else if constexpr (std::is_same_v<T, RuleInfo>) {
            return held_ == Held::Rule ? value_.rule : RuleInfo{};
        } else if constexpr (std::is_same_v<T, FormField*>) {
            return held_ == Held::Field ? value_.field : nullptr;
        } else if constexpr (std::is_same_v<T, OptionInfo*>) {
            return held_ == Held::Option ? value_.option : nullptr;
        } else {
            static_assert(std::is_same_v<T, const FormInfo*>, "an RC carries no such payload");
            return held_ == Held::Form ? value_.form : nullptr;
        }
    }

private:
    friend class RC;
    enum class Held : std::uint8_t { Nothing, Text, Image, Rule, Field, Option, Form };
    union Value {
        Value() : chars(nullptr) {}
        Value(const char* chars) : chars(chars) {}
        Value(InlineImage* image) : image(image) {}
        Value(RuleInfo rule) : rule(rule) {}
        Value(FormField* field) : field(field) {}
        Value(OptionInfo* option) : option(option) {}
        Value(const FormInfo* form) : form(form) {}

        const char* chars;
        InlineImage* image;
        RuleInfo rule;
        FormField* field;
        OptionInfo* option;
        const FormInfo* form;
    };

    RCPayload(Value value, std::size_t length, Held held) : value_(value), length_(length), held_(held) {}

    Value value_;
    std::size_t length_ = 0;  // of the characters
    Held held_ = Held::Nothing;
};

// A page holds an RC for every 32 characters, so an RC keeps to three words: the kind and length of its payload sit
// among its own small fields, and the payload itself is one word.
class RC {
public:
    RC() = default;
    explicit RC(RCKind kind, RCPayload payload = {}) : kind(kind) { setPayload(payload); }

    RCKind kind = RCKind::Empty;
    LoadState loadState = LoadState::NotExist;
    bool keepsBlank : 1 = false;
    bool isLabel : 1 = false;  // carries a list item's bullet or number

private:
    RCPayload::Held held_ = RCPayload::Held::Nothing;
    std::uint16_t length_ = 0;  // of the characters

public:
    std::uint16_t lineBreaks = 0;  // before the RC: 1 is a new line, more a new paragraph
    const Style* style = nullptr;

    // Characters past LONGEST_RC_TEXT are not kept.
    void setPayload(RCPayload payload) {
        value_ = payload.value_;
        length_ = static_cast<std::uint16_t>(std::min(payload.length_, LONGEST_RC_TEXT));
        held_ = payload.held_;
    }
    RCPayload payload() const { return {value_, length_, held_}; }

    TextBuf text() const { return get<TextBuf>(); }
    RuleInfo rule() const { return get<RuleInfo>(); }
    FormField* field() const { return get<FormField*>(); }

    // The payload if it is of that type, else the type's empty value.
    template <typename T>
    T get() const {
        return payload().get<T>();
    }

private:
    RCPayload::Value value_;
};

// A Doc's RCs. They keep their addresses as the array grows.
using RCArray = std::deque<RC>;

// The picture of an image or of an image field, else null.
InlineImage* ImageOfRC(const RC& rc);
bool RCHasImage(const RC& rc);
bool RCSkippedByLayout(const RC& rc);

// Leaves an empty RC that keeps its load state and Style.
void ClearRC(RC& rc);
// Puts the picture's alternative text in its place; without one, clears the RC.
void RCToAltText(RC& rc);

// The name of the place that an A element marks; empty when it marks none.
std::string_view LinkRefTag(const LinkRef* link);

// For diagnostics.
std::string_view LoadStateName(const RC& rc);

struct TextStats {
    std::size_t count = 0;
    std::size_t total = 0;
    std::size_t smallest = 0;
    std::size_t largest = 0;
};

void RCTextStats(const RC& rc, TextStats& stats);

}  // namespace render
