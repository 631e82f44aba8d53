// The URL-encoded query of a form, made from the values stored in its fields. Main thread.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "render/model/layout.h"

namespace render {

// What set the submission off: a submit button, a click at a point of an image field, or no field at all.
struct Pressed {
    const FormField* field = nullptr;
    Point click;
};

// These two take ISO 8859-1.
std::string EncodeURL(std::string_view text);
std::string EncodePair(std::string_view name, std::string_view value);

// Nothing when the field does not contribute.
std::optional<std::string> FieldValue(const FormField& field, const Pressed& pressed);
std::string FormQueryString(std::span<FormField* const> fields, const Pressed& pressed);

// The fields of one form, in document order; with no form, those outside every FORM.
std::vector<FormField*> fieldsOfForm(const std::deque<RC>& rcs, const FormInfo* form);

// The options that a control offers.
std::vector<OptionInfo*> enabledOptions(FormField& select);

}  // namespace render
