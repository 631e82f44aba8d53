#include "browser/dialogs/quick_list_dialog.h"

#include "browser/dialogs/prompts.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"

namespace browser {
namespace {

using namespace ui::layout;

constexpr int LIST_WIDTH = 50;
constexpr int LIST_LINES = 10;
constexpr ui::Id BUSY_CONTROLS[] = {ui::DID_OK,           IDC_QUICKLIST_ENTRIES,   IDC_QUICKLIST_ADD,
                                    IDC_QUICKLIST_DELETE, IDC_QUICKLIST_AS_TITLES, IDC_QUICKLIST_AS_URLS};

ui::Item quickListTable() {
    return dialog(IDD_QUICKLIST, "QuickList",
                  {label("Document List"), list(IDC_QUICKLIST_ENTRIES).chars(LIST_WIDTH).lines(LIST_LINES),
                   row({radioButton(IDC_QUICKLIST_AS_TITLES, "List as ~Titles"),
                        radioButton(IDC_QUICKLIST_AS_URLS, "List as ~URLs")}),
                   buttons({defaultButton(ui::DID_OK, "~Load"), button(ui::DID_CANCEL, "~Close"),
                            button(IDC_QUICKLIST_ADD, "~Add"), button(IDC_QUICKLIST_DELETE, "~Delete"),
                            button(IDC_QUICKLIST_EDIT, "~Edit..."), helpButton(IDC_QUICKLIST_HELP)})});
}

}  // namespace

void QuickListDialog::open(ui::Window owner, ui::Window centreOver) {
    if (hwndQuickList.exists()) return;
    centreOver_ = centreOver;
    hwndQuickList = ui::openDialog(owner, quickListTable(), [this](ui::Window dialog, ui::Message& message) {
        return QuickListProc(dialog, message);
    });
}

void QuickListDialog::refresh() {
    if (!hwndQuickList.exists()) return;
    std::vector<std::string> lines;
    for (const Place& entry : navigator_.quickList().entries())
        lines.push_back(mode_ == IDC_QUICKLIST_AS_URLS ? entry.address : entry.title);
    ui::List(hwndQuickList, IDC_QUICKLIST_ENTRIES).setItems(std::move(lines));
}

void QuickListDialog::setBusy(bool busy) {
    if (!hwndQuickList.exists()) return;
    for (const ui::Id id : BUSY_CONTROLS) hwndQuickList.item(id).enable(!busy);
}

ui::Reply QuickListDialog::QuickListProc(ui::Window dialog, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG:
            hwndQuickList = dialog;
            ui::Button(dialog, mode_).check();
            refresh();
            ui::List(dialog, IDC_QUICKLIST_ENTRIES).select(0);
            if (!place_ && centreOver_.exists()) {
                const ui::Rect over = centreOver_.screenRect();
                const ui::Size size = dialog.screenRect().size();
                place_ = ui::Point{over.left + (over.width() - size.width) / 2,
                                   over.bottom + (over.height() - size.height) / 2};
            }
            if (place_) dialog.move(*place_);
            return 0;
        case ui::WM_COMMAND: command(message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_CONTROL: {
            const ui::Control control = message.get(ui::WM_CONTROL);
            if (control.id == IDC_QUICKLIST_ENTRIES && control.notice == ui::LN_ENTER) command(ui::DID_OK);
            if (control.notice == ui::BN_CLICKED &&
                (control.id == IDC_QUICKLIST_AS_TITLES || control.id == IDC_QUICKLIST_AS_URLS))
                showMode(control.id);
            return 0;
        }
        case ui::WM_CLOSE: {
            const ui::Rect place = dialog.screenRect();
            place_ = ui::Point{place.left, place.bottom};
            hwndQuickList = {};
            ui::dismissDialog(dialog, ui::DID_CANCEL);
            return 0;
        }
        default: return ui::defaultProc(dialog, message);
    }
}

void QuickListDialog::command(ui::Id id) {
    if (id == ui::DID_CANCEL) return (void)hwndQuickList.send(ui::WM_CLOSE);
    if (id == IDC_QUICKLIST_ADD) return navigator_.AddToQuickList();
    const auto entry = selected();
    if (!entry) return ui::beep(ui::WA_WARNING);
    switch (id) {
        case ui::DID_OK: return navigator_.LoadQuickListItem(*entry);
        case IDC_QUICKLIST_DELETE:
            if (ConfirmBoxById(MSG_CONFIRM_DELETE)) navigator_.DeleteQuickListItem(*entry);
            return;
        case IDC_QUICKLIST_EDIT: {
            const std::string title = navigator_.quickList().entries()[*entry].title;
            if (const auto answer =
                    InputDialog("Edit QuickList Item ...", "Edit the Title of this Document below", title))
                navigator_.renameQuickListItem(*entry, *answer);
            return;
        }
        default: return;
    }
}

void QuickListDialog::showMode(ui::Id mode) {
    const ui::List list(hwndQuickList, IDC_QUICKLIST_ENTRIES);
    const int line = list.selection();
    mode_ = mode;
    refresh();
    if (line != ui::LIT_NONE) list.select(line);
}

std::optional<std::size_t> QuickListDialog::selected() const {
    const int line = ui::List(hwndQuickList, IDC_QUICKLIST_ENTRIES).selection();
    if (line == ui::LIT_NONE || static_cast<std::size_t>(line) >= navigator_.quickList().entries().size())
        return std::nullopt;
    return static_cast<std::size_t>(line);
}

}  // namespace browser
