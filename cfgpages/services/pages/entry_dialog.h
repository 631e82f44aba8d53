// What the modal dialogs that add or edit one entry of a list have in common.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "cfgpages/common/pages/page.h"

namespace cfgpages::services {

inline constexpr int ENTRY_DIALOG_FIELD_WIDTH = 32;
inline constexpr const char* DUPLICATE_HOST_TEXT = "You are not allowed to enter duplicate hosts.";

// What a page and its dialog exchange.
template <typename Entry>
struct EntryEdit {
    const std::vector<Entry>& list;
    std::optional<std::size_t> position;  // none while adding
    Entry entry{};
    bool changed = false;

    bool duplicatesAnother() const {
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (index != position && list[index].key() == entry.key()) return true;
        }
        return false;
    }
};

struct Refusal {
    ui::Id field;
    const char* text;
};

template <typename Entry>
struct EntryField {
    ui::Id id;
    std::string Entry::*value;
    std::size_t limit;
    Validator validator = nullptr;
};

template <typename Entry>
struct EntryForm {
    std::span<const EntryField<Entry>> fields;
    std::optional<Refusal> (*check)(const EntryEdit<Entry>& edit);
    const char* refusalCaption;
    const char* cancelCaption;

    ui::Reply handle(EntryEdit<Entry>& edit, ui::Window dialog, ui::Message& message) const {
        if (const auto reply = handleHelp(dialog, message)) return *reply;
        switch (message.id) {
            case ui::WM_INITDLG: show(edit.entry, dialog); break;
            case ui::WM_CONTROL: edit.changed |= noticeEdit(dialog, message.get(ui::WM_CONTROL).notice); break;
            case ui::WM_COMMAND:
                if (message.get(ui::WM_COMMAND).id == IDC_CONFIRM ? !accept(edit, dialog) : !mayCancel(edit, dialog))
                    return 0;
                break;
        }
        return ui::defaultProc(dialog, message);
    }

    void show(const Entry& entry, ui::Window dialog) const {
        center_dialog_box(dialog);
        for (const auto& field : fields) showText(dialog, field.id, entry.*field.value, field.limit, field.validator);
    }

    bool accept(EntryEdit<Entry>& edit, ui::Window dialog) const {
        for (const auto& field : fields) edit.entry.*field.value = dialog.item(field.id).text();
        const std::optional<Refusal> refusal = check(edit);
        if (refusal) refuse(dialog, refusal->field, refusal->text, refusalCaption);
        return !refusal;
    }

    bool mayCancel(const EntryEdit<Entry>& edit, ui::Window dialog) const {
        return !edit.changed ||
               confirm(dialog, "Do you really want to cancel without retaining your changes?", cancelCaption);
    }
};

// In a file of blank-separated columns, a value behind an empty one would be read back in its place.
template <typename Entry>
std::optional<Refusal> checkNoGap(std::span<const EntryField<Entry>> fields, const Entry& entry) {
    for (std::size_t index = 0; index + 1 < fields.size(); ++index) {
        const auto isFilled = [&](const auto& field) { return !(entry.*field.value).empty(); };
        if (!isFilled(fields[index]) && std::ranges::any_of(fields.subspan(index + 1), isFilled)) {
            return Refusal{fields[index].id,
                           "A field cannot be left empty when a later field of the entry is filled in."};
        }
    }
    return std::nullopt;
}

}  // namespace cfgpages::services
