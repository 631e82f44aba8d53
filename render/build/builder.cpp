#include "render/build/builder.h"

#include "access/core/notices.h"
#include "render/build/doc_builder.h"
#include "render/front_end.h"
#include "render/texts.h"

namespace render {
namespace {

std::unique_ptr<DocBuilder> openBuilder;

DocBuilder& builder() {
    if (!openBuilder) www::notices().FatalBox(MSG_UNEXPECTED_TOKEN);
    return *openBuilder;
}

}  // namespace

DocPtr BeginDoc(www::HTAnchor* anchor, std::string address) {
    DocPtr doc = NewDoc(anchor, std::move(address));
    const bool imagesOn = frontEnd().displaySettings().inlineImages;
    doc->lock()->imagesOnAtBuild = imagesOn;
    openBuilder = std::make_unique<DocBuilder>(doc);
    return doc;
}

void PutToken(const Token& token) {
    builder().put(token);
}

void MarkInterrupted() {
    if (!openBuilder || !openBuilder->hasRCs() || buildDoc().state() == DocState::Complete) return;
    for (const TokenCode code : {TokenCode::DefaultStyle, TokenCode::Break, TokenCode::Heading4}) PutToken({code});
    for (const char character : TEXT_INTERRUPTED) PutToken({TokenCode::Character, character});
    PutToken({TokenCode::Heading4End});
}

DocPtr EndDoc() {
    PutToken({TokenCode::EndOfDocument});
    DocPtr doc = builder().doc();
    openBuilder.reset();
    return doc;
}

Doc& buildDoc() {
    return *builder().doc();
}

std::string BaseOfBuildDoc(std::string address) {
    return openBuilder ? openBuilder->base().value_or(std::move(address)) : address;
}

int baseFontSize() {
    return builder().baseFontSize();
}

void putImageToken(www::HTParentAnchor* anchor, std::string address) {
    InlineImage& image = buildDoc().storage().images.emplace_back();
    image.source = std::move(address);
    image.anchor = anchor;
    image.align = Align::Centre;
    PutToken({.code = TokenCode::Image, .payload = &image});
}

}  // namespace render
