// What every page does with the host's messages and with its Undo, Defaults and Help buttons. One object serves all the
// windows of one dialog procedure. A page edits a working copy; retaining copies its controls into the model.
#pragma once

#include <optional>
#include <string>

#include "cfgpages/common/pages/controls.h"
#include "platform/notebook/page_library.h"

namespace cfgpages {

class Page {
public:
    struct Traits {
        const char* destroyTrace;
        const char* retainTrace;
        const char* undoCaption = "Configure Parameters UNDO";
        bool hasKeysHelp = true;
    };

    explicit Page(Traits traits) : traits_(traits) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    ui::Reply handle(ui::Window page, ui::Message& message);

protected:
    virtual void loadFromModel(ui::Window page) = 0;
    virtual void loadDefaults(ui::Window page) = 0;
    virtual void fill(ui::Window page) = 0;
    virtual void retain(ui::Window page) = 0;

    virtual void onCreate(ui::Window) {}
    virtual void onTurn(ui::Window, int /*number*/) {}
    virtual void onCommand(ui::Window, ui::Id) {}
    virtual void onControl(ui::Window, const ui::Control&) {}
    virtual void onUndone(ui::Window) {}
    // The host's discard and closing messages, which few pages act on.
    virtual void onHostMessage(ui::Window, ui::Message&) {}
    virtual void onDestroy(ui::Window page);

    void markChanged(ui::Window page);
    // True when there were edits to retain.
    bool retainPending(ui::Window page);
    void dropPending() { pending_ = false; }

private:
    void create(ui::Window page);
    void command(ui::Window page, ui::Id id);
    void undo(ui::Window page);
    void clearChanged(ui::Window page);

    const Traits traits_;
    bool changed_ = false;  // edited since the page was turned to or reset
    bool pending_ = false;  // edits that the model does not have yet
};

// Answers the Help button, WM_HELP and the question for the keys help of a page or an entry dialog.
std::optional<ui::Reply> handleHelp(ui::Window dialog, ui::Message& message, bool hasKeysHelp = true);

// A page with its heading above `body`, and `ownButtons` before the three that all pages have.
ui::Item pageLayout(ui::Id id, std::string title, std::string heading, std::string position, ui::layout::Items body,
                    ui::layout::Items ownButtons = {});
ui::Item entryDialogLayout(ui::Id id, std::string title, std::string confirmText, ui::layout::Items body);

}  // namespace cfgpages
