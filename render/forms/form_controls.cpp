#include "render/forms/form_controls.h"

#include <algorithm>
#include <utility>

#include "access/core/notices.h"
#include "platform/window/controls.h"
#include "platform/window/system.h"
#include "render/build/collect.h"
#include "render/forms/submission.h"
#include "render/paint/painter.h"
#include "render/texts.h"

namespace render {
namespace {

constexpr ui::Id FIRST_CONTROL_ID = 1001;

ui::Style justified(Align align) {
    if (align == Align::Right) return ui::Style::Right;
    return align == Align::Centre ? ui::Style::Centre : ui::Style::None;
}

ui::Item controlFor(const FormField& field, ui::Id id) {
    using namespace ui::layout;
    using enum ui::Style;
    const auto caption = [&](std::string_view usual) { return field.pageValue ? field.value : std::string(usual); };
    switch (field.kind) {
        case FieldKind::CheckBox: return checkBox(id, "").with(Manual | NoPointerFocus);
        case FieldKind::Radio: return radioButton(id, "").with(Manual | NoPointerFocus).set(id);
        case FieldKind::Submit: return defaultButton(id, caption(TEXT_SUBMIT));
        case FieldKind::Reset: return button(id, caption(TEXT_RESET));
        case FieldKind::MultiLine:
            return editor(id).with(WordWrap).limit(field.columns && field.maxLength ? field.maxLength
                                                                                    : MULTI_LINE_LIMIT);
        case FieldKind::Select:
            if (field.isListBox()) return list(id).with(field.multiple ? Multiple : None);
            return spinButton(id).with(ReadOnly | justified(field.align));
        default: return entry(id).with(field.password ? Masked : None).limit(field.maxLength);
    }
}

// A spin button counts upward, so it holds the options last to first.
std::vector<OptionInfo*> entriesOf(FormField& select) {
    std::vector<OptionInfo*> options = enabledOptions(select);
    if (!select.isListBox()) std::ranges::reverse(options);
    return options;
}

std::vector<std::string> textsOf(const std::vector<OptionInfo*>& options) {
    std::vector<std::string> texts;
    texts.reserve(options.size());
    for (const OptionInfo* option : options) texts.push_back(option->text);
    return texts;
}

void FillListBox(ui::List list, const std::vector<OptionInfo*>& entries) {
    list.setItems(textsOf(entries));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index]->selected) list.select(static_cast<int>(index));
    }
}

// With no option selected it stays on the entry that it shows. A SELECT without an option it can offer shows an
// empty entry, not a number.
void FillSpinButton(ui::SpinButton spin, const std::vector<OptionInfo*>& entries) {
    if (entries.empty()) return spin.setTexts({""});
    const auto selected = std::ranges::find_if(entries, &OptionInfo::selected);
    const int position = selected != entries.end() ? static_cast<int>(selected - entries.begin()) : spin.value();
    spin.setTexts(textsOf(entries));
    spin.setValue(position);
}

void showValue(FormField& field, ui::Window control) {
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::MultiLine: return control.setText(field.value);
        case FieldKind::CheckBox:
        case FieldKind::Radio: return ui::Button(control).check(field.checked);
        case FieldKind::Select:
            if (field.isListBox()) return FillListBox(ui::List(control), entriesOf(field));
            return FillSpinButton(ui::SpinButton(control), entriesOf(field));
        default: return;
    }
}

void SaveSelectChoices(FormField& select, ui::Window control) {
    const std::vector<int> chosen =
        select.isListBox() ? ui::List(control).selections() : std::vector{ui::SpinButton(control).value()};
    for (int index = 0; OptionInfo * option : entriesOf(select))
        option->selected = std::ranges::count(chosen, index++) > 0;
}

std::map<const FormField*, gfx::Rect> fieldsInView(Doc& doc) {
    std::map<const FormField*, gfx::Rect> places;
    const auto content = doc.lock();
    const Layout& layout = content->layout;
    for (auto bande = layout.firstBandeReaching(layout.scroll.y);
         bande != layout.bandes.end() && bande->top <= layout.scroll.y + layout.view.height; ++bande) {
        for (const Comp& comp : bande->comps) {
            const FormField* field = layout.rcOf(comp).field();
            if (field) places[field] = gfx::Rect::at(boxInView(comp, layout).corner(), field->screenSize);
        }
    }
    return places;
}

}  // namespace

void FormControls::CreateFormControl(const DocPtr& doc, int rcIndex) {
    FormField* field = doc->lock()->rcs[rcIndex].field();
    if (!field) www::notices().FatalBox(MSG_WINDOW_FOR_NON_INPUT);
    if (field->kind == FieldKind::Hidden || field->kind == FieldKind::Image || controls_.contains(field)) return;

    ui::Id id = FIRST_CONTROL_ID + nextId_;
    if (freeIds_.empty()) {
        ++nextId_;
    } else {
        id = freeIds_.extract(freeIds_.begin()).value();
    }
    const ui::Window window = ui::createControl(viewer_, controlFor(*field, id).with(ui::Style::Hidden));
    showValue(*field, window);
    window.enable(enabled_ && !field->disabled);
    controls_[field] = {doc, window, id};

    const Size naturalSize = window.preferredSize();
    const auto content = doc->lock();
    field->naturalSize = naturalSize;
    field->hasControl = true;
}

void FormControls::DestroyFormControls(const Doc* kept) {
    std::erase_if(controls_, [&](const auto& entry) {
        const auto& [field, control] = entry;
        if (control.doc.get() == kept) return false;
        SaveFieldValue(*field);
        control.window.destroy();
        freeIds_.insert(control.id);
        return true;
    });
    if (controls_.empty()) {
        nextId_ = 0;
        freeIds_.clear();
    }
}

void FormControls::EnableFormControls(bool enable) {
    enabled_ = enable;
    for (const auto& [field, control] : controls_) control.window.enable(enable && !field->disabled);
}

void FormControls::place(Doc& doc, gfx::Colour background) {
    if (controls_.empty()) return;
    const auto places = fieldsInView(doc);
    for (auto& [field, control] : controls_) {
        const auto found = places.find(field);
        const auto wanted = found != places.end() ? std::optional(found->second) : std::nullopt;
        if (std::exchange(control.shownAt, wanted) == wanted) continue;
        if (wanted) control.window.setRect(*wanted);
        if (field->kind == FieldKind::CheckBox || field->kind == FieldKind::Radio) {
            control.window.setBackground(background);
        }
        control.window.show(wanted.has_value());
    }
}

void FormControls::HideFormControls() {
    for (auto& [field, control] : controls_) {
        if (std::exchange(control.shownAt, std::nullopt)) control.window.show(false);
    }
}

bool FormControls::AnyControlVisible(Doc& doc) const {
    if (controls_.empty()) return false;
    const auto places = fieldsInView(doc);
    return std::ranges::any_of(controls_, [&places](const auto& entry) { return places.contains(entry.first); });
}

FormField* FormControls::FindFieldByControlId(ui::Id id) const {
    const auto found = std::ranges::find_if(controls_, [&](const auto& entry) { return entry.second.id == id; });
    return found != controls_.end() ? found->first : nullptr;
}

FormField* FormControls::focusedField() const {
    const ui::Window focus = ui::focusWindow();
    return focus.parent() == viewer_ ? FindFieldByControlId(focus.id()) : nullptr;
}

ui::Window FormControls::controlOf(FormField* field) const {
    const auto found = controls_.find(field);
    return found != controls_.end() ? found->second.window : ui::Window();
}

void FormControls::toggle(FormField& field) {
    if (field.kind == FieldKind::Radio) UncheckRadioGroup(field);
    field.checked = field.kind == FieldKind::Radio || !field.checked;
    showValue(field, controlOf(&field));
}

void FormControls::UncheckRadioGroup(const FormField& clicked) {
    if (clicked.name.empty()) return;
    for (const auto& [field, control] : controls_) {
        if (field->kind != FieldKind::Radio || field->form != clicked.form || field->name != clicked.name) continue;
        field->checked = false;
        showValue(*field, control.window);
    }
}

void FormControls::SaveFieldValue(FormField& field) const {
    const ui::Window control = controlOf(&field);
    if (!control) return;
    if (field.kind == FieldKind::Text || field.kind == FieldKind::MultiLine) field.value = control.text();
    if (field.kind == FieldKind::Select) SaveSelectChoices(field, control);
}

void FormControls::ResetForm(const FormInfo* form) {
    for (const auto& [field, control] : controls_) {
        if (field->form != form) continue;
        field->value = field->initialValue;
        field->checked = field->initialState;
        for (OptionInfo& option : field->options) option.selected = option.initiallySelected;
        showValue(*field, control.window);
    }
}

}  // namespace render
