// Information documents: the help file's numbered panels, with push buttons and viewports that a control object
// serves. docs/help-files.md describes the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help/help.h"
#include "platform/kernel/result.h"

namespace helpview {

// An application-controlled viewport: the module's entry gets the object-information text.
struct ViewportSpec {
    std::string module;
    std::string entry;
    std::optional<int> inform;  // sent as HM_INFORM once the viewport exists
    std::string objectInformation;
};

struct PushButton {
    ui::Id id = 0;
    std::string label;
};

// Title and text are code page 850.
struct DocumentPanel {
    help::Panel number = 0;
    std::string title;
    std::string text;
    std::vector<PushButton> buttons;
    std::optional<ViewportSpec> viewport;
};

struct Document {
    std::string title;
    std::optional<ViewportSpec> control;  // of the document as a whole
    std::vector<DocumentPanel> panels;

    const DocumentPanel* panel(help::Panel number) const;
};

// What a line says is wrong, with its number.
struct DocumentError {
    int line = 0;
    std::string reason;
};

kernel::Result<Document, DocumentError> parseDocument(std::string_view content, std::string_view fallbackTitle);
// A path, or a name in share/help.
kernel::Result<Document, DocumentError> readDocument(std::string_view name);

}  // namespace helpview
