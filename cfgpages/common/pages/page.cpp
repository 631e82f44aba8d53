#include "cfgpages/common/pages/page.h"

#include <utility>

#include "cfgpages/common/files/trace.h"
#include "cfgpages/common/pages/library.h"

namespace cfgpages {
namespace {

constexpr help::Panel KEYS_HELP_PANEL = 10;

}  // namespace

ui::Reply Page::handle(ui::Window page, ui::Message& message) {
    if (const auto reply = handleHelp(page, message, traits_.hasKeysHelp)) return *reply;
    switch (message.id) {
        case ui::WM_INITDLG: create(page); break;
        case ui::WM_COMMAND: command(page, message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_CONTROL:
            if (noticeEdit(page, message.get(ui::WM_CONTROL).notice)) markChanged(page);
            onControl(page, message.get(ui::WM_CONTROL));
            break;
        case notebook::WM_USERTURNPAGE:
            clearChanged(page);
            page.activate();
            onTurn(page, message.get(notebook::WM_USERTURNPAGE));
            break;
        case notebook::WM_USERRETAIN: retainPending(page); break;
        case notebook::WM_USERDISCARD:
        case notebook::WM_USERCLOSING:
        case notebook::WM_USERCLOSING_2: onHostMessage(page, message); break;
        case ui::WM_DESTROY:
            trace(traits_.destroyTrace);
            onDestroy(page);
            library.pageDestroyed();
            break;
    }
    return ui::defaultProc(page, message);
}

void Page::onDestroy(ui::Window page) {
    if (retainPending(page)) trace(traits_.retainTrace);
}

void Page::markChanged(ui::Window page) {
    changed_ = pending_ = true;
    page.item(IDC_UNDO).enable();
}

bool Page::retainPending(ui::Window page) {
    if (!std::exchange(pending_, false)) return false;
    retain(page);
    return true;
}

void Page::create(ui::Window page) {
    ++library.createdPages;
    onCreate(page);
    loadFromModel(page);
    fill(page);
    center_dialog_box(page);
    clearChanged(page);
}

void Page::command(ui::Window page, ui::Id id) {
    if (id == IDC_UNDO) return undo(page);
    if (id != IDC_DEFAULTS) return onCommand(page, id);
    loadDefaults(page);
    fill(page);
    markChanged(page);
}

void Page::undo(ui::Window page) {
    if (!changed_ || !confirm(page, "Do you really want to undo your changes?", traits_.undoCaption)) return;
    loadFromModel(page);
    fill(page);
    clearChanged(page);
    onUndone(page);
}

void Page::clearChanged(ui::Window page) {
    changed_ = false;
    page.item(IDC_UNDO).enable(false);
}

std::optional<ui::Reply> handleHelp(ui::Window dialog, ui::Message& message, bool hasKeysHelp) {
    if (message.id == help::HM_QUERY_KEYS_HELP && hasKeysHelp) return KEYS_HELP_PANEL;
    if (message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id == IDC_HELP) {
        return dialog.send(ui::WM_HELP, {dialog});
    }
    if (message.id != ui::WM_HELP) return std::nullopt;
    // The libraries share the host's help instance, so each puts its own table in when it is asked.
    if (help::Instance* instance = help::Instance::of(dialog)) {
        const ui::Window asking = message.get(ui::WM_HELP).window;
        instance->setActiveWindow(asking ? asking : dialog);
        instance->loadTable(library.resHandle->helpTable);
    }
    return ui::defaultProc(dialog, message);
}

ui::Item pageLayout(ui::Id id, std::string title, std::string heading, std::string position, ui::layout::Items body,
                    ui::layout::Items ownButtons) {
    using namespace ui::layout;
    body.insert(
        body.begin(),
        {row({label(std::move(heading)).with(ui::Style::Bold), stretch(), label(std::move(position))}), rule()});
    ownButtons.insert(ownButtons.end(), {stretch(), button(IDC_UNDO, "~Undo"), button(IDC_DEFAULTS, "~Defaults"),
                                         button(IDC_HELP, "Help")});
    body.push_back(row(std::move(ownButtons)));
    return dialog(id, std::move(title), std::move(body));
}

ui::Item entryDialogLayout(ui::Id id, std::string title, std::string confirmText, ui::layout::Items body) {
    using namespace ui::layout;
    body.push_back(buttons({defaultButton(IDC_CONFIRM, std::move(confirmText)), button(ui::DID_CANCEL, "Cancel"),
                            button(IDC_HELP, "Help")}));
    return dialog(id, std::move(title), std::move(body));
}

}  // namespace cfgpages
