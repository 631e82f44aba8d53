#include "cfgpages/services/pages/list_page.h"

namespace cfgpages::services {
namespace {

constexpr const char* PLACEHOLDER = "<NO ENTRIES>";

void DeselectListBoxItem(ui::Window page, ui::Id list) {
    ui::List(page, list).select(ui::LIT_NONE);
}

bool isTab(const ui::Message& message) {
    if (message.id != ui::WM_CHAR) return false;
    const ui::Key key = message.get(ui::WM_CHAR);
    return key.down() && (key.virtualKey == ui::VK_TAB || key.virtualKey == ui::VK_BACKTAB);
}

}  // namespace

void ListEditor::fill(ui::Window page) const {
    std::vector<std::string> items = lines();
    if (items.empty()) items.emplace_back(PLACEHOLDER);
    ui::List(page, id).setItems(std::move(items));
}

void ListPage::fillLists(ui::Window page) {
    for (ListEditor* list : lists()) {
        list->fill(page);
        list->rememberedIndex = 0;
    }
    leaveCurrentList(page);
}

// A list that gets the focus becomes current however it got it: when the page is shown the notebook gives the focus to
// its first list, which raises no notice, and a click on its selected line then raises none either.
void ListPage::onCreate(ui::Window page) {
    for (ListEditor* list : lists()) {
        auto listProc = std::make_shared<ui::WindowProc>();
        *listProc = page.item(list->id).subclass([this, page, list, listProc](ui::Window window, ui::Message& message) {
            if (tabKey_ == TabKey::LeavesList && isTab(message)) leaveCurrentList(page);
            const ui::Reply reply = (*listProc)(window, message);
            if (message.id == ui::WM_SETFOCUS && message.get(ui::WM_SETFOCUS)) enter(page, *list);
            return reply;
        });
    }
}

void ListPage::onControl(ui::Window page, const ui::Control& event) {
    if (event.notice == ui::EN_SETFOCUS) return leaveCurrentList(page);
    for (ListEditor* list : lists()) {
        if (list->id != event.id) continue;
        if (event.notice == ui::LN_SELECT) remember(page, *list);
        if (event.notice == ui::LN_SELECT || event.notice == ui::LN_SETFOCUS) enter(page, *list);
    }
}

// A click in the blank part of a short list clears its selection: the list keeps the line it had, so that the buttons,
// which stay enabled, still have one to act on.
void ListPage::remember(ui::Window page, ListEditor& list) const {
    const ui::List box(page, list.id);
    const int selection = box.selection();
    if (selection != ui::LIT_NONE) {
        list.rememberedIndex = selection;
    } else if (current_ == &list) {
        box.select(list.rememberedIndex);
    }
}

void ListPage::onCommand(ui::Window page, ui::Id id) {
    if (id != IDC_ADD && id != IDC_EDIT && id != IDC_DELETE) return;
    ListEditor* list = current_;
    const int selection = list ? ui::List(page, list->id).selection() : ui::LIT_NONE;
    if (selection == ui::LIT_NONE || (id != IDC_ADD && list->lines().empty())) return beep();

    const bool edited = id == IDC_ADD    ? list->add(page)
                        : id == IDC_EDIT ? list->edit(page, selection)
                                         : list->remove(page, selection);
    if (edited) showEdited(page, *list, id == IDC_ADD ? selection + 1 : selection);
}

void ListPage::enter(ui::Window page, ListEditor& list) {
    if (current_ == &list) return;
    leaveCurrentList(page);
    current_ = &list;
    ui::List(page, list.id).select(list.rememberedIndex);
    enableButtons(page);
}

void ListPage::leaveCurrentList(ui::Window page) {
    if (current_) DeselectListBoxItem(page, current_->id);
    current_ = nullptr;
    enableButtons(page);
}

void ListPage::enableButtons(ui::Window page) const {
    const bool hasEntries = current_ && !current_->lines().empty();
    page.item(IDC_ADD).enable(current_ != nullptr);
    page.item(IDC_EDIT).enable(hasEntries);
    page.item(IDC_DELETE).enable(hasEntries);
}

void ListPage::showEdited(ui::Window page, ListEditor& list, int selection) {
    const ui::List box(page, list.id);
    // A button that is about to be greyed would hand the focus to some other control.
    box.setFocus();
    leaveCurrentList(page);
    list.fill(page);
    list.rememberedIndex = std::min(selection, box.count() - 1);
    enter(page, list);
    markChanged(page);
}

void showTexts(ui::Window page, std::span<const ServiceText> fields, const services_data& services) {
    for (const ServiceText& field : fields) {
        showText(page, field.id, (services.*field.value).value, field.limit, field.validator);
    }
}

void retainTexts(ui::Window page, std::span<const ServiceText> fields, services_data& services) {
    for (const ServiceText& field : fields) {
        Tracked<std::string>& text = services.*field.value;
        text.update(enteredText(page, field.id, text.value));
    }
}

ui::layout::Items listButtons() {
    using ui::layout::button;
    return {button(IDC_ADD, "~Add"), button(IDC_EDIT, "~Edit"), button(IDC_DELETE, "De~lete")};
}

ui::Item listGroup(std::string title, std::string explanation, ui::Id id) {
    using namespace ui::layout;
    constexpr int VISIBLE_LINES = 4;
    // Two lists side by side must leave the notebook narrow enough for a screen of 640 pels; the explanation wraps.
    constexpr int LIST_CHARS = 30;
    return group(std::move(title), {text(0, std::move(explanation)).chars(LIST_CHARS).with(ui::Style::WordWrap),
                                    list(id).chars(LIST_CHARS).lines(VISIBLE_LINES).with(ui::Style::Grow)})
        .with(ui::Style::Grow);
}

ui::Item addOrEditLayout(bool adding, ui::Id addId, ui::Id editId, std::string_view title, ui::layout::Items body) {
    return entryDialogLayout(adding ? addId : editId, kernel::format(adding ? "%s - Add" : "%s - Edit", title),
                             adding ? "~Add" : "~Edit", std::move(body));
}

}  // namespace cfgpages::services
