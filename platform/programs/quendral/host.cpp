#include "platform/programs/quendral/host.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/kernel/format.h"
#include "platform/kernel/module.h"
#include "platform/notebook/page_library.h"
#include "platform/window/boxes.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"

namespace quendral {
namespace {

constexpr const char* TITLE = "Quendral";
inline constexpr ui::MessageType<> UM_PLACE{ui::WM_USER};

struct Library {
    const char* name;
    notebook::PageEntry* entry;
};

struct Page {
    ui::Window window;
    const Library* library;
    int section;
    int number;  // within the section
    bool seen = false;
    std::optional<std::string> firstState;  // as the page was first shown
};

constexpr const char* LEAVE_QUESTION =
    "The changes you have made have not been saved.\n\nDo you want to leave the notebook and lose them?";

constexpr int NO_BUTTON = 1;  // the default: leaving is not what the user did by mistake

// What the user sees on a page and can change: each control's text, whether it is checked, and a list's items.
std::string visibleState(ui::Window window) {
    std::string state = window.text();
    state += ui::Button(window).isChecked() ? '\1' : '\0';
    for (const std::string& item : ui::List(window).items()) state += item + '\0';
    for (const ui::Window child : window.children()) state += visibleState(child) + '\0';
    return state;
}

ui::Item notebookLayout() {
    using namespace ui::layout;
    return dialog(IDD_NOTEBOOK, TITLE,
                  {ui::layout::notebook(IDC_PAGES).with(ui::Style::Grow),
                   row({button(IDC_PREVIOUS, "Pre~vious Page"), button(IDC_NEXT, "Ne~xt Page"), stretch(),
                        button(IDC_SAVE, "Save"), button(ui::DID_CANCEL, "~Cancel")})})
        .with(ui::Style::Resizable);
}

class Host {
public:
    // A notebook that opens again after a cancelled write starts with the edits that were not written.
    Host(std::vector<Library> libraries, bool debug, bool edited)
        : libraries_(std::move(libraries)), debug_(debug), edited_(edited) {}

    // A library sets the flag also while it writes, when the user chooses to return to the notebook.
    bool returnsToNotebook() const { return goBack_ != 0; }
    bool saved() const { return saving_; }

    ui::Reply handle(ui::Window frame, ui::Message& message) {
        switch (message.id) {
            case ui::WM_INITDLG: open(frame); return 0;
            case ui::WM_COMMAND: command(message.get(ui::WM_COMMAND).id); return 0;
            case ui::WM_CONTROL:
                if (message.get(ui::WM_CONTROL).notice == ui::BKN_PAGESELECTED) turnToSection(tabs().selectedTab());
                return 0;
            case ui::WM_HELP:
                if (message.get(ui::WM_HELP).window == frame) return helpForCurrentPage();
                break;
            case UM_PLACE: frame.centreOnScreen(); return 0;
            case ui::WM_DESTROY: destroyPages(); return 0;
        }
        return ui::defaultProc(frame, message);
    }

private:
    ui::Notebook tabs() const { return ui::Notebook(frame_, IDC_PAGES); }

    void open(ui::Window frame) {
        frame_ = frame;
        std::array<char, notebook::HELP_LIST_SIZE> helpFiles{};
        for (const Library& library : libraries_) createPages(library, helpFiles.data());
        help_.emplace(help::Setup{.title = "Quendral Help", .libraries = helpFiles.data()});
        help_->associate(frame);
        show(0);
        // The frame was sized before it had its pages; it is placed once they have been laid out.
        frame.post(UM_PLACE);
    }

    // All pages are created at once, because the libraries write when they have seen theirs destroyed.
    void createPages(const Library& library, char* helpFiles) {
        for (std::uint32_t id = 0;;) {
            const char* tab = nullptr;
            notebook::DialogProc procedure = nullptr;
            id = library.entry(id, &tab, &procedure, &helpFiles, debug_);
            if (id == 0) return;
            if (tab) tabs().appendTab(tab);
            const ui::Item layout = notebook::resourcesOf(library.name)->dialog(static_cast<ui::Id>(id)).value();
            const int section = static_cast<int>(tabs().tabs().size()) - 1;
            const int number = tab ? 1 : pages_.back().number + 1;
            pages_.push_back({ui::embedDialog(tabs(), layout, procedure), &library, section, number});
        }
    }

    void command(ui::Id id) {
        switch (id) {
            case IDC_PREVIOUS: turnTo(current_ - 1); break;
            case IDC_NEXT: turnTo(current_ + 1); break;
            case IDC_SAVE: save(); break;
            // Cancel, Escape and the window's close button all come here.
            case ui::DID_CANCEL:
                if (mayLeave()) ui::dismissDialog(frame_, id);
                break;
        }
    }

    // The pages hold edits when one of them no longer shows what it showed at first, whatever way that came about.
    bool hasEdits() const {
        return edited_ || std::ranges::any_of(pages_, [](const Page& page) {
                   return page.firstState && visibleState(page.window) != *page.firstState;
               });
    }

    bool mayLeave() const {
        if (!hasEdits()) return true;
        const ui::Box question{LEAVE_QUESTION, TITLE, ui::Buttons::YesNo, ui::Icon::Question, NO_BUTTON};
        return ui::messageBox(frame_, question) == ui::Answer::Yes;
    }

    void turnToSection(int section) { turnTo(std::ranges::find(pages_, section, &Page::section) - pages_.begin()); }

    void turnTo(std::size_t index) {
        if (index >= pages_.size() || index == current_) return;
        pages_[current_].window.send(notebook::WM_USERRETAIN);
        show(index);
    }

    void show(std::size_t index) {
        current_ = index;
        Page& page = pages_[index];
        page.seen = true;
        tabs().selectTab(page.section);
        tabs().showPage(page.window);
        frame_.setText(kernel::format("%s - %s", TITLE, page.window.text()));
        frame_.item(IDC_PREVIOUS).enable(index > 0);
        frame_.item(IDC_NEXT).enable(index + 1 < pages_.size());
        page.window.send(notebook::WM_USERTURNPAGE, page.number);
        if (!page.firstState) page.firstState = visibleState(page.window);
    }

    ui::Reply helpForCurrentPage() const {
        const ui::Window page = pages_[current_].window;
        return page.send(ui::WM_HELP, {page});
    }

    void save() {
        pages_[current_].window.send(notebook::WM_USERRETAIN);
        for (const Page& page : pages_) {
            if (page.seen) page.window.send(notebook::WM_USERCLOSING_2, {page.number, page.window});
        }
        // The pages of a section share their checks, so only the first is asked.
        for (const Page& page : pages_) {
            goBack_ = 0;
            if (page.number == 1) page.window.send(notebook::WM_USERCLOSING, {frame_, &goBack_});
            if (goBack_) return turnToSection(page.section);
        }
        saving_ = true;
        ui::dismissDialog(frame_, IDC_SAVE);
    }

    // However else the notebook comes to its end, nothing is written.
    void destroyPages() {
        for (const Page& page : pages_) {
            if (!saving_) page.window.send(notebook::WM_USERDISCARD);
        }
        // Library by library, each last to first: a library may write when its first page goes, and must have had
        // all its others by then.
        for (const Library& library : libraries_) {
            std::for_each(pages_.rbegin(), pages_.rend(), [&](const Page& page) {
                if (page.library == &library) page.window.destroy();
            });
        }
    }

    const std::vector<Library> libraries_;
    const bool debug_;
    ui::Window frame_;
    std::optional<help::Instance> help_;
    std::vector<Page> pages_;
    std::size_t current_ = 0;
    bool saving_ = false;
    const bool edited_;  // edits that a cancelled write left unwritten
    std::uint8_t goBack_ = 0;
};

}  // namespace

bool runNotebook(std::span<const char* const> names, bool debug) {
    std::vector<Library> libraries;
    for (const char* name : names) {
        const auto module = kernel::Module::load(name);
        auto* entry = module ? module->entry<notebook::PageEntry>(kernel::format("%sPAGES", name)) : nullptr;
        if (!entry) {
            ui::messageBox({}, {kernel::format("The page library %s could not be loaded.", name), TITLE,
                                ui::Buttons::Ok, ui::Icon::Error});
            return false;
        }
        libraries.push_back({name, entry});
    }
    for (bool again = false;; again = true) {
        Host host(libraries, debug, again);
        ui::runDialog({}, notebookLayout(), std::bind_front(&Host::handle, &host));
        // A notebook that opened again ends well only with a save: else its edits stay unwritten.
        if (!host.returnsToNotebook()) return !again || host.saved();
    }
}

}  // namespace quendral
