// The state of the one Doc under construction, and what each Token does to it. builder.h is its public face.
#pragma once

#include <optional>
#include <string>

#include "render/build/rc_writer.h"
#include "render/build/style_stack.h"
#include "render/build/token.h"

namespace render {

class DocBuilder {
public:
    explicit DocBuilder(DocPtr doc);

    void put(const Token& token);

    const DocPtr& doc() const { return doc_; }
    bool hasRCs() const { return writer_.count() > 0; }
    const std::optional<std::string>& base() const { return base_; }
    int baseFontSize() const { return baseFontSize_; }

private:
    void BuildRC(const Token& token);
    // The steps of BuildRC: each says whether the token was one of its own.
    bool buildLayoutToken(const Token& token);
    bool buildHeadToken(const Token& token);
    bool buildInlineToken(const Token& token);
    bool buildBlockToken(const Token& token);
    bool buildListToken(const Token& token);
    bool buildFormToken(const Token& token);
    void endDocument();

    void putCharacter(char character);
    void putLineEnd();
    void putTab();
    void AddCharToComp(char character);
    void endTitle();

    void startAnchor(LinkRef* link);
    void startEffect(FontFlags::Effect effect);
    void startFont(int size);
    void startCentre();
    void startHeading(int level);
    void startAddress();
    void startQuotation();
    void startPreformatted();
    void endPreformatted();
    void endInline();
    void endBlock();
    void endList();

    void startList(ListType type);
    void StartListItem();
    void startDefinitionList();
    void startTerm();
    void startDefinition();

    void putRule(const Token& token);
    void putInput(FormField* field);
    void startTextArea(FormField* field);
    void endTextArea();
    FormField* inCurrentForm(FormField* field) const;

    // Completes the RC under construction unless it is still empty.
    void open();
    // The same, but a blank may follow if it could before.
    void openCarrying();
    void openAs(RCKind kind, bool keepsBlank, RCPayload payload = {});
    void breakAtLeast(std::uint16_t count);

    DocPtr doc_;
    RCWriter writer_;
    StyleStack styles_;
    RC rc_;
    std::optional<std::string> title_;  // while the title is captured
    std::optional<std::string> base_;
    const FormInfo* form_ = nullptr;
    int baseFontSize_ = FontFlags::NORMAL_SIZE;
    bool afterLineEnd_ = false;
    bool endSeen_ = false;
};

}  // namespace render
