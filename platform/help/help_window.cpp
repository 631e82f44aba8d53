#include "platform/help/help_window.h"

#include <algorithm>

#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"
#include "platform/window/dialog.h"

namespace help {
namespace {

using namespace ui::layout;
using enum ui::Style;

constexpr int TOPICS_MIN_CHARS = 32;
constexpr int TOPICS_MAX_CHARS = 56;

// The list is as wide as its longest title, within bounds.
ui::Item helpDialog(const std::string& title, const std::vector<Topic>& topics) {
    size_t longest = TOPICS_MIN_CHARS;
    for (const Topic& topic : topics) longest = std::max(longest, topic.title.size() + 2);
    const int width = static_cast<int>(std::min<size_t>(longest, TOPICS_MAX_CHARS));
    auto panel =
        column({text(IDC_TITLE).with(Bold), editor(IDC_TEXT).chars(64).lines(22).with(ReadOnly | WordWrap | Grow)});
    auto choices =
        buttons({button(IDC_CONTENTS, "~Contents"), button(IDC_INDEX, "~Index"), button(ui::DID_CANCEL, "Close")});
    return dialog(IDD_HELP, title, {row({list(IDC_TOPICS).chars(width), panel.with(Grow)}).with(Grow), choices})
        .with(Resizable);
}

}  // namespace

bool HelpWindow::show(Panel panel) {
    const Topic* topic = kernel::findEntry(topics_, panel, &Topic::panel);
    if (!topic) return false;
    show(*topic);
    return true;
}

void HelpWindow::show(const Topic& topic) {
    open();
    auto row = std::ranges::find(listed_, &topic);
    ui::List(dialog_, IDC_TOPICS).select(row == listed_.end() ? ui::LIT_NONE : static_cast<int>(row - listed_.begin()));
    dialog_.item(IDC_TITLE).setText(topic.title);
    dialog_.item(IDC_TEXT).setText(kernel::trim(topic.text, "\n"));
    dialog_.activate();
}

void HelpWindow::showList(Order order) {
    open();
    list(order);
    if (!listed_.empty()) show(*listed_.front());
}

// It has no owner, so that it stays usable beside a modal dialog.
void HelpWindow::open() {
    if (dialog_.exists()) return;
    dialog_ = ui::openDialog({}, helpDialog(title_, topics_), std::bind_front(&HelpWindow::procedure, this));
    list(Order::Contents);
}

void HelpWindow::list(Order order) {
    listed_.clear();
    for (const Topic& topic : topics_) listed_.push_back(&topic);
    if (order == Order::Index) {
        std::ranges::stable_sort(
            listed_, [](auto a, auto b) { return kernel::compareIgnoreCase(a, b) < 0; }, &Topic::title);
    }
    std::vector<std::string> titles(listed_.size());
    std::ranges::transform(listed_, titles.begin(), &Topic::title);
    ui::List(dialog_, IDC_TOPICS).setItems(std::move(titles));
}

ui::Reply HelpWindow::procedure(ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_CONTROL && message.get(ui::WM_CONTROL).notice == ui::LN_SELECT) {
        if (int row = ui::List(dialog, IDC_TOPICS).selection(); row != ui::LIT_NONE) show(*listed_.at(row));
        return 0;
    }
    if (message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id != ui::DID_CANCEL) {
        showList(message.get(ui::WM_COMMAND).id == IDC_INDEX ? Order::Index : Order::Contents);
        return 0;
    }
    return ui::defaultProc(dialog, message);
}

}  // namespace help
