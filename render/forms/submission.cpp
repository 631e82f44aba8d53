#include "render/forms/submission.h"

#include "access/core/address.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/text.h"
#include "render/build/collect.h"

namespace render {
namespace {

std::string submittedText(std::string_view shown) {
    std::string text;
    if (shown == EMPTY_PLACEHOLDER) return text;
    for (const char character : kernel::cp850ToLatin1(shown)) {
        if (character == '\n' && !text.ends_with('\r')) text += '\r';
        text += character;
    }
    return text;
}

std::optional<std::string> selectValue(const FormField& field) {
    std::vector<std::string> pairs;
    for (const OptionInfo& option : field.options) {
        if (!option.selected || option.disabled) continue;
        pairs.push_back(EncodePair(field.name, option.value.value_or(submittedText(option.text))));
    }
    if (pairs.empty()) return std::nullopt;
    return field.multiple ? kernel::join(pairs, "&") : pairs.back();
}

}  // namespace

// A '%' is escaped too, so every "%20" of the escaped text stands for a blank.
std::string EncodeURL(std::string_view text) {
    return kernel::replaceAll(www::HTEscape(text, www::EscapeMask::Strict), "%20", "+");
}

std::string EncodePair(std::string_view name, std::string_view value) {
    return name.empty() ? EncodeURL(value) : EncodeURL(name) + '=' + EncodeURL(value);
}

std::optional<std::string> FieldValue(const FormField& field, const Pressed& pressed) {
    const bool isNamed = !field.name.empty();
    const bool isPressed = isNamed && pressed.field == &field;
    const auto pageValueIf = [&](bool contributes) -> std::optional<std::string> {
        if (!contributes) return std::nullopt;
        return EncodePair(field.name, field.pageValue.value_or("on"));
    };
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::MultiLine: return EncodePair(field.name, submittedText(field.value));
        case FieldKind::Hidden: return pageValueIf(isNamed);
        case FieldKind::CheckBox:
        case FieldKind::Radio: return pageValueIf(field.checked);
        case FieldKind::Submit: return pageValueIf(isPressed);
        case FieldKind::Select: return isNamed ? selectValue(field) : std::nullopt;
        case FieldKind::Image:
            if (!isPressed) return std::nullopt;
            return EncodePair(field.name + ".x", std::to_string(pressed.click.x)) + '&' +
                   EncodePair(field.name + ".y", std::to_string(pressed.click.y));
        default: return std::nullopt;
    }
}

std::string FormQueryString(std::span<FormField* const> fields, const Pressed& pressed) {
    std::vector<std::string> values;
    for (const FormField* field : fields) {
        if (auto value = FieldValue(*field, pressed); value && !value->empty()) values.push_back(std::move(*value));
    }
    return kernel::join(values, "&");
}

std::vector<FormField*> fieldsOfForm(const std::deque<RC>& rcs, const FormInfo* form) {
    std::vector<FormField*> fields;
    for (const RC& rc : rcs) {
        if (rc.kind == RCKind::Field && rc.field()->form == form) fields.push_back(rc.field());
    }
    return fields;
}

std::vector<OptionInfo*> enabledOptions(FormField& select) {
    std::vector<OptionInfo*> options;
    for (OptionInfo& option : select.options) {
        if (!option.disabled) options.push_back(&option);
    }
    return options;
}

}  // namespace render
