#include "render/build/html_elements.h"

#include <algorithm>

#include "access/core/address.h"
#include "access/core/anchor.h"
#include "access/core/latin1.h"
#include "platform/kernel/text.h"
#include "render/build/builder.h"
#include "render/front_end.h"

namespace render {
namespace {

using www::Element;
using www::OptionalText;
namespace attr = www::attr;

struct ElementCodes {
    TokenCode start = TokenCode::Ignored;
    TokenCode end = TokenCode::Ignored;
};

constexpr auto ELEMENT_CODES = [] {
    using enum TokenCode;
    using E = Element;
    std::array<ElementCodes, www::ELEMENT_COUNT> table{};
    const auto set = [&](std::initializer_list<Element> elements, TokenCode start, TokenCode end = TokenCode::Ignored) {
        for (const Element element : elements) table[static_cast<std::size_t>(element)] = {start, end};
    };
    set({E::TITLE}, Title, TitleEnd);
    set({E::ISINDEX}, IsIndex);
    set({E::BASE}, Base);
    set({E::A}, Anchor, AnchorEnd);
    set({E::P}, Paragraph);
    set({E::HR}, Rule);
    set({E::ADDRESS, E::BYLINE}, Address, AddressEnd);
    set({E::UL}, UnorderedList, UnorderedListEnd);
    set({E::LI}, ListItem);
    set({E::OL}, OrderedList, OrderedListEnd);
    set({E::LISTING, E::LIT, E::PLAINTEXT, E::PRE, E::XMP}, Preformatted, PreformattedEnd);
    set({E::H1}, Heading1, Heading1End);
    set({E::H2}, Heading2, Heading2End);
    set({E::H3}, Heading3, Heading3End);
    set({E::H4}, Heading4, Heading4End);
    set({E::H5}, Heading5, Heading5End);
    set({E::H6, E::H7}, Heading6, Heading6End);
    set({E::FRAME, E::IMAGE, E::IMG}, Image);
    set({E::DT}, Term);
    set({E::DD}, Definition);
    set({E::DL}, DefinitionList, DefinitionListEnd);
    set({E::B, E::STRONG}, Bold, BoldEnd);
    set({E::CITE, E::EM, E::I}, Emphasis, EmphasisEnd);
    set({E::U}, Underline, UnderlineEnd);
    set({E::COMMENT}, Comment);
    set({E::BR}, Break);
    set({E::BLOCKQUOTE, E::Q, E::QUOTE}, Quotation, QuotationEnd);
    set({E::CODE, E::TT}, Code, CodeEnd);
    set({E::FORM}, Form, FormEnd);
    set({E::INPUT}, Input);
    set({E::SELECT}, Select, SelectEnd);
    set({E::OPTION}, Option);
    set({E::TEXTAREA}, TextArea, TextAreaEnd);
    set({E::DIR, E::MENU}, Menu, MenuEnd);
    set({E::ANIMATE}, Animate, AnimateEnd);
    set({E::CENTER}, Centre, CentreEnd);
    set({E::FONT}, Font, FontEnd);
    set({E::BASEFONT}, BaseFont);
    set({E::S}, StrikeOut, StrikeOutEnd);
    set({E::TAB}, Tab);
    return table;
}();

// The place of `word` among the keywords, counted from `first`.
template <typename Code>
Code keywordCode(std::string_view word, std::initializer_list<std::string_view> keywords, Code first, Code otherwise) {
    const auto found = std::ranges::find_if(keywords, [&](auto key) { return kernel::equalsIgnoreCase(key, word); });
    if (found == keywords.end()) return otherwise;
    return static_cast<Code>(static_cast<int>(first) + (found - keywords.begin()));
}

FieldKind HTML_inputType(std::string_view type) {
    if (kernel::equalsIgnoreCase(type, "image")) return FieldKind::Image;
    return keywordCode(type, {"hidden", "checkbox", "radio", "submit", "reset"}, FieldKind::Hidden, FieldKind::Text);
}

Align HTML_alignCode(OptionalText word, Align absent) {
    if (!word) return absent;
    return keywordCode(*word, {"right", "left", "center", "top", "bottom", "middle"}, Align::Right, Align::Left);
}

InternalIcon HTML_iconNumber(std::string_view name, bool gopherOnly) {
    const InternalIcon icon =
        keywordCode(name,
                    {"internal-gopher-binary", "internal-gopher-image", "internal-gopher-index", "internal-gopher-menu",
                     "internal-gopher-movie", "internal-gopher-sound", "internal-gopher-telnet", "internal-gopher-text",
                     "internal-gopher-unknown", "internal-ftp-blank", "internal-ftp-parentdir", "broken_image",
                     "delayed_load", "corvanelogo", "red_bullet", "left_arrow"},
                    InternalIcon::GopherBinary, InternalIcon::BrokenImage);
    return gopherOnly && icon > InternalIcon::GopherUnknown ? InternalIcon::None : icon;
}

int number(OptionalText text, int absent = 0, int lowest = 0) {
    return text ? std::clamp(kernel::leadingInt(*text), lowest, MAX_BOX_PELS) : absent;
}

std::optional<std::string> copyOf(OptionalText text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::string shownText(OptionalText latin1) {
    std::string text(latin1.value_or(""));
    std::ranges::transform(text, text.begin(), www::displayCharacter);
    return text;
}

// 0 without a SIZE.
int fontSize(OptionalText size) {
    if (!size) return 0;
    const bool isRelative = size->size() > 1 && (size->front() == '+' || size->front() == '-');
    const int value = number(size, 0, -MAX_BOX_PELS) + (isRelative ? baseFontSize() : 0);
    return std::clamp(value, FontFlags::SMALLEST_SIZE, FontFlags::LARGEST_SIZE);
}

// Makes the payload of one start tag.
class Tag {
public:
    Tag(const www::Attributes& attributes, const std::string& pageAddress)
        : tag_(attributes), pageAddress_(pageAddress), storage_(buildDoc().storage()) {}

    LinkRef* link() const {
        const OptionalText href = tag_.value(attr::a::HREF);
        const OptionalText name = tag_.value(attr::a::NAME);
        if (!href && !name) return nullptr;
        LinkRef& link = storage_.links.emplace_back();
        const OptionalText title = tag_.value(attr::a::TITLE);
        if ((name && !name->empty()) || title) {
            www::HTParentAnchor* page = www::HTAnchor_findAddress(base())->parent;
            if (name && !name->empty()) link.anchor = www::HTAnchor_findChild(page, *name);
            if (title && !www::HTAnchor_title(page)) www::HTAnchor_setTitle(page, *title);
        }
        std::string addresses(href.value_or(""));
        if (href && !href->empty()) {
            std::string destination = www::HTParse(*href, base(), www::PARSE_ALL);
            if (destination != *href) addresses += destination;
        }
        link.setAddresses(storage_.addresses.copy(addresses),
                          href ? std::optional<std::size_t>(href->size()) : std::nullopt);
        return &link;
    }

    RuleInfo rule() const {
        RuleInfo rule;
        const OptionalText width = tag_.value(attr::hr::WIDTH);
        rule.align = HTML_alignCode(tag_.value(attr::hr::ALIGN), rule.align);
        rule.width = static_cast<std::int16_t>(number(width, rule.width, -MAX_BOX_PELS));
        rule.size = static_cast<std::int16_t>(number(tag_.value(attr::hr::SIZE), rule.size));
        rule.widthInPercent = !width || kernel::contains(*width, '%');
        rule.noShade = tag_.has(attr::hr::NOSHADE);
        return rule;
    }

    InlineImage* frame() const {
        const OptionalText source = tag_.value(attr::frame::SRC);
        return source && frontEnd().displaySettings().customAnimations ? &picture(*source) : nullptr;
    }

    InlineImage* image() const {
        const OptionalText source = tag_.value(attr::img::SRC);
        const OptionalText internal = tag_.value(attr::img::INTERNAL);
        if (!source && !internal) return nullptr;
        const Size size{number(tag_.value(attr::img::WIDTH)), number(tag_.value(attr::img::HEIGHT))};
        const Align align = HTML_alignCode(tag_.value(attr::img::ALIGN), Align::Bottom);
        std::string altText = shownText(tag_.value(attr::img::ALT));
        const InternalIcon named = internal ? HTML_iconNumber(*internal, false) : HTML_iconNumber(*source, true);
        if (named != InternalIcon::None && size == Size{} && altText.empty()) return &sharedIcon(named, align);

        InlineImage& image = internal ? icon(named) : picture(*source);
        image.serverMap = image.isFetched() && tag_.has(attr::img::ISMAP);
        image.size = image.sizeInPage = size;
        image.align = align;
        image.altText = std::move(altText);
        return &image;
    }

    const FormInfo* form() const {
        FormInfo& form = storage_.forms.emplace_back();
        const OptionalText action = tag_.value(attr::form::ACTION);
        if (action && !action->empty()) form.action = www::HTParse(*action, base(), www::PARSE_ALL);
        form.post = kernel::equalsIgnoreCase(tag_.value(attr::form::METHOD).value_or(""), "post");
        return &form;
    }

    FormField* input() const {
        namespace input = attr::input;
        const std::string_view type = tag_.value(input::TYPE).value_or("");
        FormField& field = newField(HTML_inputType(type), input::NAME, input::ERROR);
        field.password = kernel::equalsIgnoreCase(type, "password");
        field.checked = field.initialState = tag_.has(input::CHECKED);
        field.disabled = tag_.has(input::DISABLED);
        field.align = HTML_alignCode(tag_.value(input::ALIGN), Align::Bottom);
        field.pageValue = copyOf(tag_.value(input::VALUE));
        field.value = field.initialValue = shownText(field.pageValue);

        const std::string_view size = tag_.value(input::SIZE).value_or("");
        field.columns = number(size);
        if (const std::size_t comma = size.find(','); comma != size.npos) {
            field.rows = number(size.substr(comma + 1));
            field.kind = FieldKind::MultiLine;
        }
        field.maxLength = number(tag_.value(input::MAXLENGTH), field.columns);

        if (field.kind == FieldKind::Image) {
            const OptionalText source = tag_.value(input::SRC);
            field.image = source ? &picture(*source) : &icon(InternalIcon::BrokenImage);
            field.image->serverMap = true;
            field.image->align = field.align;
        }
        return &field;
    }

    FormField* select() const {
        FormField& field = newField(FieldKind::Select, attr::select::NAME, attr::select::ERROR);
        field.rows = number(tag_.value(attr::select::SIZE));
        field.multiple = tag_.has(attr::select::MULTIPLE);
        return &field;
    }

    OptionInfo* option() const {
        OptionInfo& option = storage_.options.emplace_back();
        option.selected = option.initiallySelected = tag_.has(attr::option::SELECTED);
        option.disabled = tag_.has(attr::option::DISABLED);
        option.value = copyOf(tag_.value(attr::option::VALUE));
        return &option;
    }

    FormField* textArea() const {
        FormField& field = newField(FieldKind::MultiLine, attr::textarea::NAME, attr::textarea::ERROR);
        field.disabled = tag_.has(attr::textarea::DISABLED);
        field.rows = number(tag_.value(attr::textarea::ROWS));
        field.columns = number(tag_.value(attr::textarea::COLS));
        return &field;
    }

private:
    std::string base() const { return BaseOfBuildDoc(pageAddress_); }

    InlineImage& icon(InternalIcon icon) const {
        InlineImage& image = storage_.images.emplace_back();
        image.icon = icon;
        return image;
    }

    // Nothing changes a built-in icon once it is made, so its RCs can share it.
    InlineImage& sharedIcon(InternalIcon named, Align align) const {
        InlineImage*& shared = storage_.sharedIcons[{named, align}];
        if (!shared) {
            shared = &icon(named);
            shared->align = align;
        }
        return *shared;
    }

    InlineImage& picture(std::string_view source) const {
        InlineImage& image = icon(HTML_iconNumber(source, true));
        if (image.icon != InternalIcon::None) return image;
        image.source = source;
        image.anchor = www::HTAnchor_findAddress(www::HTParse(source, base(), www::PARSE_DOCUMENT))->parent;
        return image;
    }

    FormField& newField(FieldKind kind, std::size_t nameAttribute, std::size_t errorAttribute) const {
        FormField& field = storage_.fields.emplace_back();
        field.kind = kind;
        field.name = tag_.value(nameAttribute).value_or("");
        field.error = tag_.has(errorAttribute);
        return field;
    }

    const www::Attributes& tag_;
    const std::string& pageAddress_;
    DocStorage& storage_;
};

}  // namespace

Token startToken(Element element, const www::Attributes& attributes, const std::string& pageAddress) {
    const TokenCode code = ELEMENT_CODES[static_cast<std::size_t>(element)].start;
    const auto with = [&](auto payload) { return Token{.code = code, .payload = payload}; };
    const auto onlyWith = [&](auto payload) { return payload ? with(payload) : Token{}; };
    const Tag tag(attributes, pageAddress);
    switch (element) {
        case Element::A: return with(tag.link());
        case Element::BASE: {
            const OptionalText href = attributes.value(attr::base::HREF);
            return href ? with(*href) : Token{code};
        }
        case Element::BASEFONT: return onlyWith(fontSize(attributes.value(attr::basefont::SIZE)));
        case Element::FONT: return with(fontSize(attributes.value(attr::font::SIZE)));
        case Element::FORM: return with(tag.form());
        case Element::FRAME: return onlyWith(tag.frame());
        case Element::HR: return with(tag.rule());
        case Element::IMAGE:
        case Element::IMG: return onlyWith(tag.image());
        case Element::INPUT: return with(tag.input());
        case Element::OPTION: return with(tag.option());
        case Element::SELECT: return with(tag.select());
        case Element::TEXTAREA: return with(tag.textArea());
        default: return {code};
    }
}

Token endToken(Element element) {
    return {ELEMENT_CODES[static_cast<std::size_t>(element)].end};
}

}  // namespace render
