// Pages with lists of entries. Their Add, Edit and Delete buttons act on the list that last had the focus.
#pragma once

#include <functional>

#include "cfgpages/common/files/lines.h"
#include "cfgpages/services/model/services_data.h"
#include "cfgpages/services/pages/entry_dialog.h"
#include "platform/kernel/format.h"

namespace cfgpages::services {

// A list box and the entries behind it, as far as a page need know them.
class ListEditor {
public:
    explicit ListEditor(ui::Id id) : id(id) {}
    virtual ~ListEditor() = default;

    virtual std::vector<std::string> lines() const = 0;
    // Each asks the user, and tells whether the entries changed.
    virtual bool add(ui::Window page) = 0;
    virtual bool edit(ui::Window page, std::size_t index) = 0;
    virtual bool remove(ui::Window page, std::size_t index) = 0;

    void fill(ui::Window page) const;

    const ui::Id id;
    int rememberedIndex = 0;
};

template <typename Entry>
struct EntryKind {
    ui::Id list;
    std::string (*line)(const Entry& entry);
    ui::Item (*layout)(bool adding);
    ui::Reply (*procedure)(EntryEdit<Entry>& edit, ui::Window dialog, ui::Message& message);
    const char* deleteQuestion;
    const char* deleteCaption;
    // For a dialog that lets duplicates through: the warning with which they are dropped on retaining.
    const char* duplicateWarning = nullptr;
};

// The working copy of one of the model's lists.
template <typename Entry>
class EntryList final : public ListEditor {
public:
    EntryList(const EntryKind<Entry>& kind, bool& modelChanged)
        : ListEditor(kind.list), kind_(kind), modelChanged_(modelChanged) {}

    void load(std::vector<Entry> entries) { entries_ = std::move(entries); }

    // A list that was empty all along is not marked: its file may hold what could not be read.
    void retain(ui::Window page, std::vector<Entry>& model) const {
        if (entries_.empty() && !model.empty()) modelChanged_ = true;
        model.clear();
        for (const Entry& entry : entries_) {
            if (!appendUnique(model, entry) && kind_.duplicateWarning) {
                warn(page, kernel::format(kind_.duplicateWarning, kind_.line(entry)), "Configure Services");
            }
        }
    }

    std::vector<std::string> lines() const override {
        std::vector<std::string> lines;
        lines.reserve(entries_.size());
        for (const Entry& entry : entries_) lines.push_back(kind_.line(entry));
        return lines;
    }

    bool add(ui::Window page) override {
        EntryEdit<Entry> edit{entries_, std::nullopt};
        if (!runDialog(page, edit)) return false;
        entries_.push_back(edit.entry);
        return true;
    }

    bool edit(ui::Window page, std::size_t index) override {
        EntryEdit<Entry> edit{entries_, index, entries_[index]};
        if (!runDialog(page, edit)) return false;
        entries_[index] = edit.entry;
        return true;
    }

    bool remove(ui::Window page, std::size_t index) override {
        if (!confirm(page, kind_.deleteQuestion, kind_.deleteCaption)) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        modelChanged_ = true;
        return true;
    }

private:
    bool runDialog(ui::Window page, EntryEdit<Entry>& edit) {
        const auto procedure = std::bind_front(kind_.procedure, std::ref(edit));
        if (ui::runDialog(page, kind_.layout(!edit.position), procedure) != IDC_CONFIRM) return false;
        modelChanged_ = true;
        return true;
    }

    const EntryKind<Entry>& kind_;
    bool& modelChanged_;
    std::vector<Entry> entries_;
};

class ListPage : public Page {
public:
    enum class TabKey { KeepsList, LeavesList };

    ListPage(const char* destroyTrace, const char* retainTrace, TabKey tabKey, bool hasKeysHelp = false)
        : Page({destroyTrace, retainTrace, "Configure Services UNDO", hasKeysHelp}), tabKey_(tabKey) {}

protected:
    virtual std::vector<ListEditor*> lists() = 0;

    // No list is current afterwards.
    void fillLists(ui::Window page);

    void onCreate(ui::Window page) override;
    void onCommand(ui::Window page, ui::Id id) override;
    void onControl(ui::Window page, const ui::Control& event) override;

private:
    void enter(ui::Window page, ListEditor& list);
    void remember(ui::Window page, ListEditor& list) const;
    void leaveCurrentList(ui::Window page);
    void enableButtons(ui::Window page) const;
    void showEdited(ui::Window page, ListEditor& list, int selection);

    const TabKey tabKey_;
    ListEditor* current_ = nullptr;
};

// An entry field that shows one of the services' texts.
struct ServiceText {
    ui::Id id;
    Tracked<std::string> services_data::*value;
    std::size_t limit;
    Validator validator = check_no_space_proc;
};

void showTexts(ui::Window page, std::span<const ServiceText> fields, const services_data& services);
void retainTexts(ui::Window page, std::span<const ServiceText> fields, services_data& services);

ui::layout::Items listButtons();
ui::Item listGroup(std::string title, std::string explanation, ui::Id list);
// `title` is followed by " - Add" or " - Edit".
ui::Item addOrEditLayout(bool adding, ui::Id addId, ui::Id editId, std::string_view title, ui::layout::Items body);

}  // namespace cfgpages::services
