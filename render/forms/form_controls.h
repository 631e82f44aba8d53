// The control windows that stand for form fields on the viewer. Main thread.
#pragma once

#include <map>
#include <set>

#include "platform/window/window.h"
#include "render/model/doc.h"

namespace render {

class FormControls {
public:
    explicit FormControls(ui::Window viewer) : viewer_(viewer) {}

    // Hidden at first. Nothing happens for a field that has its control or needs none.
    void CreateFormControl(const DocPtr& doc, int rcIndex);
    // All but those of `kept`. The fields keep what the user has entered.
    void DestroyFormControls(const Doc* kept);
    void EnableFormControls(bool enable);
    // Shows the controls that lie in the view, each in its place, and hides the others.
    void place(Doc& doc, gfx::Colour background);
    // Until the next place().
    void HideFormControls();
    // Whether a field of the Doc that lies in the view has a control.
    bool AnyControlVisible(Doc& doc) const;

    FormField* FindFieldByControlId(ui::Id id) const;
    FormField* focusedField() const;
    ui::Window controlOf(FormField* field) const;

    // The user has clicked a check box or a radio button.
    void toggle(FormField& field);
    void SaveFieldValue(FormField& field) const;
    void ResetForm(const FormInfo* form);

private:
    struct Control {
        DocPtr doc;
        ui::Window window;
        ui::Id id = 0;
        std::optional<gfx::Rect> shownAt = std::nullopt;
    };

    void UncheckRadioGroup(const FormField& clicked);

    ui::Window viewer_;
    std::map<FormField*, Control> controls_;
    ui::Id nextId_ = 0;
    std::set<ui::Id> freeIds_;  // of controls destroyed while others remain
    bool enabled_ = true;
};

}  // namespace render
