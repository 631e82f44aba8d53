#include "render/build/doc_builder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "render/front_end.h"
#include "render/texts.h"

namespace render {
namespace {

constexpr std::size_t TITLE_LIMIT = 1024;
constexpr std::size_t TEXT_RC_LIMIT = 32;
constexpr std::size_t TAB_WIDTH = 8;
constexpr int INDENT_PER_LEVEL = 4;
constexpr std::uint16_t LINE_BREAK = 1;
constexpr std::uint16_t PARAGRAPH_BREAK = 2;

// Counters stop at their limit instead of wrapping round.
template <typename Counter>
void raise(Counter& counter, int amount = 1) {
    if (counter <= std::numeric_limits<Counter>::max() - amount) counter = static_cast<Counter>(counter + amount);
}

bool RCIsFull(const RC& rc) {
    return rc.kind != RCKind::Text || (rc.isLabel && !rc.text().empty()) || rc.text().size() >= TEXT_RC_LIMIT;
}

}  // namespace

DocBuilder::DocBuilder(DocPtr doc) : doc_(std::move(doc)), writer_(doc_), styles_(doc_->storage().styles) {}

void DocBuilder::put(const Token& token) {
    if (token.code == TokenCode::EndOfDocument) return endDocument();
    if (endSeen_) return;
    if (token.code == TokenCode::Character) {
        putCharacter(token.character);
    } else {
        BuildRC(token);
    }
    afterLineEnd_ = token.code == TokenCode::LineEnd;
}

void DocBuilder::endDocument() {
    if (std::exchange(endSeen_, true)) frontEnd().warningBox(MSG_DOUBLE_END);
    open();
    writer_.finish();
}

void DocBuilder::BuildRC(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case LineEnd: return putLineEnd();
        case Tab: return putTab();

        case Title:
            open();
            title_.emplace();
            return;
        case TitleEnd: return endTitle();
        case IsIndex: doc_->lock()->searchableIndex = true; return;
        case Base:
            base_.reset();
            if (const auto* address = std::get_if<std::string_view>(&token.payload)) base_ = *address;
            return;
        case BaseFont: baseFontSize_ = token.get<int>(); return;
        case DefaultStyle: open(); return styles_.PushStyle({});

        case Anchor: return startAnchor(token.get<LinkRef*>());
        case Bold: return startEffect(FontFlags::Bold);
        case Emphasis: return startEffect(FontFlags::Italic);
        case Underline: return startEffect(FontFlags::Underline);
        case StrikeOut: return startEffect(FontFlags::StrikeOut);
        case Code: return startEffect(FontFlags::FixedPitch);
        case Font: return startFont(token.get<int>());
        case Centre: return startCentre();
        case AnchorEnd:
        case BoldEnd:
        case EmphasisEnd:
        case UnderlineEnd:
        case StrikeOutEnd:
        case CodeEnd:
        case FontEnd:
        case CentreEnd: return endInline();

        case Paragraph: openAs(RCKind::Empty, false); return breakAtLeast(PARAGRAPH_BREAK);
        case Break: open(); return breakAtLeast(LINE_BREAK);
        case Rule: return putRule(token);
        case Image: return openAs(RCKind::Image, true, token.get<InlineImage*>());

        case Heading1: return startHeading(7);
        case Heading2: return startHeading(6);
        case Heading3: return startHeading(5);
        case Heading4: return startHeading(4);
        case Heading5: return startHeading(3);
        case Heading6: return startHeading(2);
        case Address: return startAddress();
        case Quotation: return startQuotation();
        case Preformatted: return startPreformatted();
        case PreformattedEnd: return endPreformatted();

        case UnorderedList: return startList(ListType::Unordered);
        case OrderedList: return startList(ListType::Ordered);
        case Menu: return startList(ListType::Plain);
        case ListItem: return StartListItem();
        case DefinitionList: return startDefinitionList();
        case Term: return startTerm();
        case Definition: return startDefinition();

        case Heading1End:
        case Heading2End:
        case Heading3End:
        case Heading4End:
        case Heading5End:
        case Heading6End:
        case AddressEnd:
        case QuotationEnd:
        case UnorderedListEnd:
        case OrderedListEnd:
        case MenuEnd:
        case DefinitionListEnd: return endBlock();

        case Form: form_ = token.get<const FormInfo*>(); return openAs(RCKind::FormStart, false, form_);
        case FormEnd: form_ = nullptr; return openAs(RCKind::FormEnd, true);
        case Input: return putInput(token.get<FormField*>());
        case Select: return openAs(RCKind::SelectStart, true, inCurrentForm(token.get<FormField*>()));
        case SelectEnd: return openAs(RCKind::SelectEnd, true);
        case Option: return openAs(RCKind::Option, false, token.get<OptionInfo*>());
        case TextArea: return startTextArea(token.get<FormField*>());
        case TextAreaEnd: return endTextArea();

        case Animate: return openAs(RCKind::AnimateStart, false);
        case AnimateEnd: return openAs(RCKind::AnimateEnd, false);
        default: return;
    }
}

void DocBuilder::putCharacter(char character) {
    if (title_) {
        if (title_->size() < TITLE_LIMIT) title_->push_back(character);
        return;
    }
    if (character == ' ' && !rc_.keepsBlank && styles_.current().collapseBlanks) return;
    if (RCIsFull(rc_)) openCarrying();
    AddCharToComp(character);
}

void DocBuilder::putLineEnd() {
    if (title_ || styles_.current().collapseBlanks) return putCharacter(' ');
    openCarrying();
    raise(rc_.lineBreaks);
}

void DocBuilder::putTab() {
    if (title_ || styles_.current().collapseBlanks) return putCharacter(' ');
    if (rc_.kind != RCKind::Text) open();
    do {
        AddCharToComp(' ');
    } while (rc_.text().size() % TAB_WIDTH != 0);
}

void DocBuilder::AddCharToComp(char character) {
    rc_.kind = RCKind::Text;
    rc_.payload = doc_->storage().text.append(rc_.text(), character);
    rc_.keepsBlank = character != ' ';
}

void DocBuilder::endTitle() {
    if (title_ && !title_->empty()) doc_->lock()->title = std::move(title_);
    title_.reset();
}

// An A or a FONT that says nothing still pushes a Style, for its end tag to pop.
void DocBuilder::startAnchor(LinkRef* link) {
    openCarrying();
    Style style = styles_.current();
    if (link) {
        link->firstRC = writer_.count();
        style.link = link;
        style.showsAsLink |= link->href.has_value();
    }
    styles_.PushStyle(style);
}

void DocBuilder::startFont(int size) {
    openCarrying();
    Style style = styles_.current();
    if (size != 0) style.flags = style.flags.withSize(size);
    styles_.PushStyle(style);
}

void DocBuilder::startEffect(FontFlags::Effect effect) {
    openCarrying();
    Style style = styles_.current();
    style.flags = style.flags.with(effect);
    styles_.PushStyle(style);
}

void DocBuilder::startCentre() {
    openCarrying();
    Style style = styles_.current();
    style.align = Align::Centre;
    styles_.PushStyle(style);
    breakAtLeast(LINE_BREAK);
}

void DocBuilder::startHeading(int size) {
    open();
    Style style = styles_.current();
    style.leftIndent = 0;
    style.rightIndent = 0;
    style.flags = style.flags.with(FontFlags::Bold).withSize(size);
    styles_.PushStyle(style);
    breakAtLeast(PARAGRAPH_BREAK);
}

void DocBuilder::startAddress() {
    open();
    breakAtLeast(LINE_BREAK);
    startEffect(FontFlags::Italic);
}

void DocBuilder::startQuotation() {
    open();
    Style style = styles_.current();
    raise(style.leftIndent, INDENT_PER_LEVEL);
    raise(style.rightIndent, INDENT_PER_LEVEL);
    styles_.PushStyle(style);
    breakAtLeast(PARAGRAPH_BREAK);
}

void DocBuilder::startPreformatted() {
    open();
    Style style = styles_.current();
    style.flags = style.flags.with(FontFlags::FixedPitch);
    style.collapseBlanks = false;
    styles_.PushStyle(style);
    if (afterLineEnd_) breakAtLeast(LINE_BREAK);
}

void DocBuilder::endPreformatted() {
    if (rc_.kind == RCKind::Empty && rc_.lineBreaks > 0) AddCharToComp(' ');
    open();
    styles_.PopStyle();
}

void DocBuilder::endInline() {
    openCarrying();
    styles_.PopStyle();
}

void DocBuilder::endBlock() {
    open();
    styles_.PopStyle();
    breakAtLeast(PARAGRAPH_BREAK);
}

void DocBuilder::startList(ListType type) {
    open();
    Style style = styles_.current();
    raise(style.nesting);
    raise(style.leftIndent, INDENT_PER_LEVEL);
    style.listItem = 0;
    style.listType = type;
    styles_.PushStyle(style);
    breakAtLeast(LINE_BREAK);
    if (type == ListType::Plain) rc_.isLabel = true;
}

void DocBuilder::StartListItem() {
    open();
    Style style = styles_.current();
    raise(style.listItem);
    styles_.pushItemStyle(style);
    breakAtLeast(LINE_BREAK);
    if (style.listType == ListType::Plain) return;

    rc_.isLabel = true;
    if (style.listType == ListType::Unordered) {
        rc_.kind = RCKind::Bullet;
    } else {
        for (const char character : std::to_string(style.listItem) + ". ") AddCharToComp(character);
    }
}

void DocBuilder::startDefinitionList() {
    open();
    Style style = styles_.current();
    style.listItem = 0;
    styles_.PushStyle(style);
    breakAtLeast(PARAGRAPH_BREAK);
}

void DocBuilder::startTerm() {
    open();
    if (Style style = styles_.current(); style.leftIndent != 0) {
        style.leftIndent = 0;
        styles_.pushItemStyle(style);
    }
    breakAtLeast(LINE_BREAK);
}

void DocBuilder::startDefinition() {
    open();
    Style style = styles_.current();
    style.leftIndent = INDENT_PER_LEVEL;
    style.listType = ListType::Plain;
    raise(style.listItem);
    styles_.pushItemStyle(style);
    breakAtLeast(LINE_BREAK);
}

void DocBuilder::putRule(const Token& token) {
    open();
    rc_.lineBreaks = PARAGRAPH_BREAK;
    if (const auto* rule = std::get_if<RuleInfo>(&token.payload)) {
        rc_.kind = RCKind::Rule;
        rc_.payload = *rule;
    }
}

void DocBuilder::putInput(FormField* field) {
    openAs(RCKind::Field, true, inCurrentForm(field));
}

void DocBuilder::startTextArea(FormField* field) {
    openAs(RCKind::TextAreaStart, false, inCurrentForm(field));
    Style style = styles_.current();
    style.collapseBlanks = false;
    styles_.PushStyle(style);
    breakAtLeast(LINE_BREAK);
}

void DocBuilder::endTextArea() {
    openAs(RCKind::TextAreaEnd, false);
    styles_.PopStyle();
}

FormField* DocBuilder::inCurrentForm(FormField* field) const {
    field->form = form_;
    return field;
}

void DocBuilder::open() {
    if (rc_.kind == RCKind::Empty) return;
    rc_.style = styles_.stored();
    writer_.MarkDocRC(std::exchange(rc_, {}));
}

void DocBuilder::openCarrying() {
    const bool keepsBlank = rc_.keepsBlank;
    open();
    rc_.keepsBlank = keepsBlank;
}

void DocBuilder::openAs(RCKind kind, bool keepsBlank, decltype(RC::payload) payload) {
    open();
    rc_.kind = kind;
    rc_.keepsBlank = keepsBlank;
    rc_.payload = payload;
}

void DocBuilder::breakAtLeast(std::uint16_t count) {
    rc_.lineBreaks = std::max(rc_.lineBreaks, count);
}

}  // namespace render
