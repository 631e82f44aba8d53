// What the streams that produce pages hand to the builder.
#pragma once

#include <string_view>
#include <variant>

#include "render/model/rc.h"

namespace render {

enum class TokenCode {
    EndOfDocument = -199,
    Tab = -103,
    LineEnd = -102,
    Character = -101,
    Ignored = -100,
    DefaultStyle = -69,
    Title = 1,
    TitleEnd,
    IsIndex,
    Base = 6,
    Anchor = 9,
    AnchorEnd,
    Paragraph,
    Rule,
    Address,
    AddressEnd,
    UnorderedList,
    UnorderedListEnd,
    ListItem,
    OrderedList,
    OrderedListEnd,
    Preformatted,
    PreformattedEnd,
    Heading1,
    Heading1End,
    Heading2,
    Heading2End,
    Heading3,
    Heading3End,
    Heading4,
    Heading4End,
    Heading5,
    Heading5End,
    Heading6,
    Heading6End,
    Image,
    Term,
    Definition,
    DefinitionList,
    DefinitionListEnd,
    Bold,
    BoldEnd,
    Emphasis,
    EmphasisEnd,
    Underline,
    UnderlineEnd,
    Comment,
    Break,
    Quotation,
    QuotationEnd,
    Code,
    CodeEnd,
    Form,
    FormEnd,
    Input,
    Select,
    SelectEnd,
    Option,
    TextArea,
    TextAreaEnd,
    Menu,
    MenuEnd,
    Animate,
    AnimateEnd,
    Centre,
    CentreEnd,
    Font,
    FontEnd,
    BaseFont,
    StrikeOut,
    StrikeOutEnd,
};

struct Token {
    TokenCode code = TokenCode::Ignored;
    char character = 0;  // code page 850
    // The number is a font size, the text a BASE address.
    std::variant<std::monostate, int, std::string_view, RuleInfo, LinkRef*, InlineImage*, const FormInfo*, FormField*,
                 OptionInfo*>
        payload = {};

    // The payload if it is of that type, else the type's empty value.
    template <typename T>
    T get() const {
        const T* value = std::get_if<T>(&payload);
        return value ? *value : T{};
    }
};

}  // namespace render
