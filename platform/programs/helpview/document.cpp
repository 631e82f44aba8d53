#include "platform/programs/helpview/document.h"

#include <algorithm>

#include "platform/kernel/code_page.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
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

// Each of these gives what is wrong with the line, if anything.

// "NUMBER TITLE"
std::optional<std::string> startPanel(Document& document, std::string_view line) {
    const std::string_view digits = line.substr(0, line.find(' '));
    const auto panelNumber = kernel::parseNumber<help::Panel>(digits);
    if (!panelNumber) return "a panel needs a number";
    if (document.panel(*panelNumber)) return "the panel number is taken";
    document.panels.push_back({*panelNumber, std::string(kernel::trim(line.substr(digits.size()))), {}});
    return std::nullopt;
}

// Before the first panel only the title and the control object count.
std::optional<std::string> readHeaderLine(Document& document, std::string_view line) {
    if (line.starts_with(TITLE_MARK)) {
        document.title = std::string(kernel::trim(line.substr(TITLE_MARK.size())));
    } else if (line.starts_with(CONTROL_MARK)) {
        document.control = parseViewport(line.substr(CONTROL_MARK.size()));
        if (!document.control) return "write @control MODULE ENTRY: TEXT";
    }
    return std::nullopt;
}

// Lines that begin with a letter flow into the one before; the others keep their line breaks.
std::optional<std::string> readPanelLine(DocumentPanel& panel, std::string_view line, bool& previousFlows) {
    if (line.starts_with(BUTTON_MARK)) {
        const auto button = parseButton(line.substr(BUTTON_MARK.size()));
        if (!button) return "write @button ID LABEL";
        panel.buttons.push_back(*button);
    } else if (line.starts_with(VIEWPORT_MARK)) {
        if (panel.viewport) return "a panel has one viewport";
        panel.viewport = parseViewport(line.substr(VIEWPORT_MARK.size()));
        if (!panel.viewport) return "write @viewport MODULE ENTRY [INFORM]: TEXT";
    } else {
        if (!panel.text.empty()) panel.text += previousFlows && flows(line) ? ' ' : '\n';
        panel.text += line;
        previousFlows = flows(line);
    }
    return std::nullopt;
}

}  // namespace

const DocumentPanel* Document::panel(help::Panel number) const {
    return kernel::findEntry(panels, number, &DocumentPanel::number);
}

kernel::Result<Document, DocumentError> parseDocument(std::string_view content, std::string_view fallbackTitle) {
    Document document;
    bool previousFlows = false;
    int number = 0;
    for (std::string_view line : kernel::splitLines(kernel::utf8ToCp850(content))) {
        ++number;
        std::optional<std::string> error;
        if (line.starts_with(PANEL_MARK)) {
            error = startPanel(document, line.substr(PANEL_MARK.size()));
            previousFlows = false;
        } else if (document.panels.empty()) {
            error = readHeaderLine(document, line);
        } else {
            error = readPanelLine(document.panels.back(), line, previousFlows);
        }
        if (error) return DocumentError{number, std::move(*error)};
    }
    if (document.panels.empty()) return DocumentError{number, "the document has no panel"};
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
