#include "render/build/doc_builder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "access/core/notices.h"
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
    if (std::exchange(endSeen_, true)) www::notices().WarningBox(MSG_DOUBLE_END);
    open();
    writer_.finish();
}

// Each step takes the tokens of one kind of element and leaves the rest to the steps after it; a token that no step
// takes (an ignored element, a comment, an unknown code) changes nothing.
void DocBuilder::BuildRC(const Token& token) {
    using Step = bool (DocBuilder::*)(const Token&);
    static constexpr Step STEPS[] = {&DocBuilder::buildLayoutToken, &DocBuilder::buildHeadToken,
                                     &DocBuilder::buildInlineToken, &DocBuilder::buildBlockToken,
                                     &DocBuilder::buildListToken,   &DocBuilder::buildFormToken};
    for (const Step step : STEPS) {
        if ((this->*step)(token)) return;
    }
}

bool DocBuilder::buildLayoutToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case LineEnd: putLineEnd(); return true;
        case Tab: putTab(); return true;
        case Paragraph:
            openAs(RCKind::Empty, false);
            breakAtLeast(PARAGRAPH_BREAK);
            return true;
        case Break:
            open();
            breakAtLeast(LINE_BREAK);
            return true;
        case Rule: putRule(token); return true;
        case Image: openAs(RCKind::Image, true, token.get<InlineImage*>()); return true;
        case Animate: openAs(RCKind::AnimateStart, false); return true;
        case AnimateEnd: openAs(RCKind::AnimateEnd, false); return true;
        default: return false;
    }
}

bool DocBuilder::buildHeadToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case Title:
            open();
            title_.emplace();
            return true;
        case TitleEnd: endTitle(); return true;
        case IsIndex: doc_->lock()->searchableIndex = true; return true;
        case Base:
            base_.reset();
            if (const auto* address = std::get_if<std::string_view>(&token.payload)) base_ = *address;
            return true;
        case BaseFont: baseFontSize_ = token.get<int>(); return true;
        case DefaultStyle:
            open();
            styles_.PushStyle({});
            return true;
        default: return false;
    }
}

bool DocBuilder::buildInlineToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case Anchor: startAnchor(token.get<LinkRef*>()); return true;
        case Bold: startEffect(FontFlags::Bold); return true;
        case Emphasis: startEffect(FontFlags::Italic); return true;
        case Underline: startEffect(FontFlags::Underline); return true;
        case StrikeOut: startEffect(FontFlags::StrikeOut); return true;
        case Code: startEffect(FontFlags::FixedPitch); return true;
        case Font: startFont(token.get<int>()); return true;
        case Centre: startCentre(); return true;
        case AnchorEnd:
        case BoldEnd:
        case EmphasisEnd:
        case UnderlineEnd:
        case StrikeOutEnd:
        case CodeEnd:
        case FontEnd:
        case CentreEnd: endInline(); return true;
        default: return false;
    }
}

bool DocBuilder::buildBlockToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case Heading1: startHeading(1); return true;
        case Heading2: startHeading(2); return true;
        case Heading3: startHeading(3); return true;
        case Heading4: startHeading(4); return true;
        case Heading5: startHeading(5); return true;
        case Heading6: startHeading(6); return true;
        case Address: startAddress(); return true;
        case Quotation: startQuotation(); return true;
        case Preformatted: startPreformatted(); return true;
        case PreformattedEnd: endPreformatted(); return true;
        case Heading1End:
        case Heading2End:
        case Heading3End:
        case Heading4End:
        case Heading5End:
        case Heading6End:
        case AddressEnd:
        case QuotationEnd: endBlock(); return true;
        default: return false;
    }
}

bool DocBuilder::buildListToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case UnorderedList: startList(ListType::Unordered); return true;
        case OrderedList: startList(ListType::Ordered); return true;
        case Menu: startList(ListType::Plain); return true;
        case ListItem: StartListItem(); return true;
        case DefinitionList: startDefinitionList(); return true;
        case Term: startTerm(); return true;
        case Definition: startDefinition(); return true;
        case UnorderedListEnd:
        case OrderedListEnd:
        case MenuEnd:
        case DefinitionListEnd: endList(); return true;
        default: return false;
    }
}

bool DocBuilder::buildFormToken(const Token& token) {
    using enum TokenCode;
    switch (token.code) {
        case Form:
            form_ = token.get<const FormInfo*>();
            openAs(RCKind::FormStart, false, form_);
            return true;
        case FormEnd:
            form_ = nullptr;
            openAs(RCKind::FormEnd, true);
            return true;
        case Input: putInput(token.get<FormField*>()); return true;
        case Select: openAs(RCKind::SelectStart, true, inCurrentForm(token.get<FormField*>())); return true;
        case SelectEnd: openAs(RCKind::SelectEnd, true); return true;
        case Option: openAs(RCKind::Option, false, token.get<OptionInfo*>()); return true;
        case TextArea: startTextArea(token.get<FormField*>()); return true;
        case TextAreaEnd: endTextArea(); return true;
        default: return false;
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
    rc_.setPayload(doc_->storage().text.append(rc_.text(), character));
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
        style.showsAsLink |= link->href().has_value();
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

// H1 is set in the largest size and each lower level one size smaller.
void DocBuilder::startHeading(int level) {
    open();
    Style style = styles_.current();
    style.leftIndent = 0;
    style.rightIndent = 0;
    style.flags = style.flags.with(FontFlags::Bold).withSize(FontFlags::LARGEST_SIZE + 1 - level);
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
    styles_.popPreformatted();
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

void DocBuilder::endList() {
    open();
    styles_.popList();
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

// Only an ordered list shows its items' numbers; the items of other lists keep the first, so that all of them share
// one Style.
void DocBuilder::StartListItem() {
    open();
    Style style = styles_.current();
    if (style.listType == ListType::Ordered || style.listItem == 0) raise(style.listItem);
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
    if (style.listItem == 0) raise(style.listItem);
    styles_.pushItemStyle(style);
    breakAtLeast(LINE_BREAK);
}

void DocBuilder::putRule(const Token& token) {
    open();
    rc_.lineBreaks = PARAGRAPH_BREAK;
    if (const auto* rule = std::get_if<RuleInfo>(&token.payload)) {
        rc_.kind = RCKind::Rule;
        rc_.setPayload(*rule);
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

void DocBuilder::openAs(RCKind kind, bool keepsBlank, RCPayload payload) {
    open();
    rc_.kind = kind;
    rc_.keepsBlank = keepsBlank;
    rc_.setPayload(payload);
}

void DocBuilder::breakAtLeast(std::uint16_t count) {
    rc_.lineBreaks = std::max(rc_.lineBreaks, count);
}

}  // namespace render
