// A render component: one run of text, picture, rule or field of a page. An RC is a small value that points at
// things its Doc owns, so a copy taken under the Doc's lock stays good for as long as the Doc lives.
#pragma once

#include <cstdint>
#include <string_view>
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

struct RC {
    RCKind kind = RCKind::Empty;
    LoadState loadState = LoadState::NotExist;
    bool keepsBlank = false;
    bool isLabel = false;          // carries a list item's bullet or number
    std::uint16_t lineBreaks = 0;  // before the RC: 1 is a new line, more a new paragraph
    const Style* style = nullptr;
    std::variant<std::monostate, TextBuf, InlineImage*, RuleInfo, FormField*, OptionInfo*, const FormInfo*> payload;

    TextBuf text() const { return get<TextBuf>(); }
    RuleInfo rule() const { return get<RuleInfo>(); }
    FormField* field() const { return get<FormField*>(); }

    // The payload if it is of that type, else the type's empty value.
    template <typename T>
    T get() const {
        const T* value = std::get_if<T>(&payload);
        return value ? *value : T{};
    }
};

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
