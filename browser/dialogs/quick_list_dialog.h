// The modeless QuickList dialog, which lists every favourite by title or by address. Main thread.
#pragma once

#include <optional>

#include "browser/frame/resource_ids.h"
#include "browser/history/navigator.h"
#include "platform/window/window.h"

namespace browser {

class QuickListDialog {
public:
    explicit QuickListDialog(Navigator& navigator) : navigator_(navigator) {}

    // Does nothing while the dialog is open. It first appears over the centre of `centreOver`, and then where it
    // was closed.
    void open(ui::Window owner, ui::Window centreOver);
    ui::Window window() const { return hwndQuickList; }
    // After every change of the list.
    void refresh();
    // While a load runs, the list cannot be changed.
    void setBusy(bool busy);

private:
    ui::Reply QuickListProc(ui::Window dialog, ui::Message& message);
    void command(ui::Id id);
    void showMode(ui::Id mode);
    std::optional<std::size_t> selected() const;

    Navigator& navigator_;
    ui::Window hwndQuickList;
    ui::Window centreOver_;
    ui::Id mode_ = IDC_QUICKLIST_AS_TITLES;
    std::optional<ui::Point> place_;  // where it was closed last
};

}  // namespace browser
