// The fields of HTML forms. Text that the user sees is in code page 850; names and the values that the user cannot
// edit keep the page's own bytes, so that they go back to the server unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/model/inline_image.h"

namespace render {

struct FormInfo {
    std::optional<std::string> action;  // absolute
    bool post = false;
};

enum class FieldKind { Text, Hidden, CheckBox, Radio, Submit, Reset, MultiLine, Select, Image };

struct OptionInfo {
    std::optional<std::string> value;
    std::string text;
    bool selected = false;
    bool disabled = false;
    bool initiallySelected = false;
};

struct FormField {
    // These never change once the field's RC is ready.
    FieldKind kind = FieldKind::Text;
    const FormInfo* form = nullptr;  // null outside every FORM
    std::string name;
    std::optional<std::string> pageValue;
    std::string initialValue;
    Align align = Align::Bottom;
    bool disabled = false;
    bool error = false;
    bool password = false;
    bool multiple = false;
    bool initialState = false;
    int maxLength = 0;
    int rows = 0;
    int columns = 0;
    int longestEntry = 0;
    int entryCount = 0;
    InlineImage* image = nullptr;

    // What the user has made of the field; main thread only.
    std::string value;
    bool checked = false;
    std::vector<OptionInfo> options;

    // These change under the Doc's lock. Sizes are in pels.
    bool hasControl = false;
    Size naturalSize;
    Size screenSize;
    Size printSize;

    bool isListBox() const { return kind == FieldKind::Select && (multiple || rows > 1); }
};

}  // namespace render
