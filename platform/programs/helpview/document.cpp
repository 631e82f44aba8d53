#include "platform/programs/helpview/document.h"

#include <algorithm>

#include "platform/kernel/code_page.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace helpview {
namespace {

constexpr std::string_view PANEL_MARK = "@panel ";
constexpr std::string_view TITLE_MARK = "@title ";
constexpr std::string_view CONTROL_MARK = "@control ";
constexpr std::string_view BUTTON_MARK = "@button ";
constexpr std::string_view VIEWPORT_MARK = "@viewport ";

bool flows(std::string_view line) {
    return !line.empty() && !line.starts_with(' ');
}

// "MODULE ENTRY [INFORM]: TEXT"
std::optional<ViewportSpec> parseViewport(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto words = kernel::splitWords(line.substr(0, colon));
    if (words.size() < 2 || words.size() > 3) return std::nullopt;
    ViewportSpec viewport{.module = words[0], .entry = words[1]};
    if (words.size() == 3) {
        viewport.inform = kernel::parseNumber<int>(words[2]);
        if (!viewport.inform) return std::nullopt;
    }
    viewport.objectInformation = std::string(kernel::trim(line.substr(colon + 1)));
    return viewport;
}

// "ID Label"
std::optional<PushButton> parseButton(std::string_view line) {
    const std::string_view number = line.substr(0, line.find(' '));
    const auto id = kernel::parseNumber<ui::Id>(number);
    const std::string_view label = kernel::trim(line.substr(number.size()));
    if (!id || *id <= 0 || label.empty()) return std::nullopt;
    return PushButton{*id, std::string(label)};
}

}  // namespace

const DocumentPanel* Document::panel(help::Panel number) const {
    const auto found = std::ranges::find(panels, number, &DocumentPanel::number);
    return found == panels.end() ? nullptr : &*found;
}

kernel::Result<Document, DocumentError> parseDocument(std::string_view content, std::string_view fallbackTitle) {
    Document document;
    bool previousFlows = false;
    int number = 0;
    auto fail = [&](std::string reason) { return DocumentError{number, std::move(reason)}; };
    for (std::string_view line : kernel::splitLines(kernel::utf8ToCp850(content))) {
        ++number;
        DocumentPanel* panel = document.panels.empty() ? nullptr : &document.panels.back();
        if (line.starts_with(PANEL_MARK)) {
            line.remove_prefix(PANEL_MARK.size());
            const std::string_view digits = line.substr(0, line.find(' '));
            const auto panelNumber = kernel::parseNumber<help::Panel>(digits);
            if (!panelNumber) return fail("a panel needs a number");
            if (document.panel(*panelNumber)) return fail("the panel number is taken");
            document.panels.push_back({*panelNumber, std::string(kernel::trim(line.substr(digits.size()))), {}});
            previousFlows = false;
        } else if (line.starts_with(TITLE_MARK) && !panel) {
            document.title = std::string(kernel::trim(line.substr(TITLE_MARK.size())));
        } else if (line.starts_with(CONTROL_MARK) && !panel) {
            document.control = parseViewport(line.substr(CONTROL_MARK.size()));
            if (!document.control) return fail("write @control MODULE ENTRY: TEXT");
        } else if (line.starts_with(BUTTON_MARK) && panel) {
            const auto button = parseButton(line.substr(BUTTON_MARK.size()));
            if (!button) return fail("write @button ID LABEL");
            panel->buttons.push_back(*button);
        } else if (line.starts_with(VIEWPORT_MARK) && panel) {
            if (panel->viewport) return fail("a panel has one viewport");
            panel->viewport = parseViewport(line.substr(VIEWPORT_MARK.size()));
            if (!panel->viewport) return fail("write @viewport MODULE ENTRY [INFORM]: TEXT");
        } else if (panel) {
            std::string& text = panel->text;
            if (!text.empty()) text += previousFlows && flows(line) ? ' ' : '\n';
            text += line;
            previousFlows = flows(line);
        }
    }
    if (document.panels.empty()) return fail("the document has no panel");
    for (auto& panel : document.panels) panel.text = std::string(kernel::trimRight(panel.text, "\n"));
    if (document.title.empty()) document.title = std::string(fallbackTitle);
    return document;
}

kernel::Result<Document, DocumentError> readDocument(std::string_view name) {
    auto content = kernel::readFile(name);
    if (!content && !kernel::isAbsolute(name) && !kernel::hasDrive(name)) {
        content = kernel::readFile(kernel::shareDirectory() + "/help/" + std::string(name));
    }
    if (!content)
        return DocumentError{0, kernel::format("it cannot be read (error %d)", static_cast<int>(content.error()))};
    return parseDocument(*content, kernel::fileName(name));
}

}  // namespace helpview
