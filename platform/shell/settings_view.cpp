#include "platform/shell/settings_view.h"

#include "platform/kernel/named_event.h"
#include "platform/kernel/system.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"

namespace shell {
namespace {

using namespace ui::layout;

enum : ui::Id { IDD_SETTINGS = 12, IDD_GENERAL };
constexpr int TITLE_WIDTH = 40;

struct OpenViews {
    std::map<int, ui::Window> byHandle;
    ui::Window waiter;
};

OpenViews& openViews() {
    static OpenViews views;
    return views;
}

inline constexpr ui::MessageType<> UM_PLACE{ui::WM_USER};

class SettingsView {
public:
    SettingsView(std::shared_ptr<WPObject> object, kernel::NamedEvent claim)
        : object_(std::move(object)), claim_(std::move(claim)) {
        object_->wpAddSettingsPages(notebook_);
        windows_.resize(notebook_.pages().size());
    }

    ui::Reply handle(ui::Window view, ui::Message& message) {
        const ui::Notebook tabs(view, IDC_SETTINGS_NOTEBOOK);
        switch (message.id) {
            case ui::WM_INITDLG: start(view, tabs); return 0;
            case ui::WM_CONTROL:
                if (message.get(ui::WM_CONTROL).notice == ui::BKN_PAGESELECTED) showPage(tabs, tabs.selectedTab());
                return 0;
            case UM_PLACE: view.centreOnScreen(); return 0;
            case ui::WM_DESTROY: finish(); return 0;
            default: return ui::defaultProc(view, message);
        }
    }

private:
    void start(ui::Window view, ui::Notebook tabs) {
        openViews().byHandle[object_->record().handle] = view;
        for (const auto& page : notebook_.pages()) {
            tabs.appendTab(page.tab);
            helpTable_.push_back({page.dialog.id, page.defaultHelp, page.helpSubtable});
        }
        if (auto panel = object_->objectClass().wpclsQueryDefaultHelp()) {
            helpTable_.push_back({IDD_SETTINGS, panel->id});
            help_.emplace(help::Setup{object_->objectClass().wpclsQueryTitle(), panel->library, helpTable_});
            help_->associate(view);
        }
        if (auto icon = object_->wpQueryIcon(); !icon.empty()) view.setIcon(gfx::Bitmap::fromShare(icon));
        tabs.selectTab(0);
        showPage(tabs, 0);
        // The dialog was placed before it had its pages; it is placed again once they have been laid out.
        view.post(UM_PLACE);
    }

    void showPage(ui::Notebook tabs, size_t index) {
        const PageInfo& page = notebook_.pages().at(index);
        if (!windows_[index]) windows_[index] = ui::embedDialog(tabs, page.dialog, page.procedure);
        tabs.showPage(windows_[index]);
    }

    // From the back, so that a derived class's pages see what its parent's pages stored.
    void finish() {
        for (auto page = windows_.rbegin(); page != windows_.rend(); ++page) page->destroy();
        help_.reset();
        claim_.reset();
        openViews().byHandle.erase(object_->record().handle);
        if (openViews().byHandle.empty()) openViews().waiter.post(ui::WM_QUIT);
    }

    std::shared_ptr<WPObject> object_;
    std::optional<kernel::NamedEvent> claim_;
    SettingsNotebook notebook_;
    std::vector<ui::Window> windows_;
    std::vector<help::WindowHelp> helpTable_;
    std::optional<help::Instance> help_;
};

}  // namespace

PageInfo generalPage(WPObject& object) {
    auto procedure = [&object](ui::Window page, ui::Message& message) {
        const ui::Window field = page.item(IDC_OBJECT_TITLE);
        if (message.id == ui::WM_INITDLG) field.setText(object.title());
        if (message.id == ui::WM_DESTROY && field.text() != object.title()) {
            object.setTitle(field.text());
            reportSave(object.wpSaveState());
        }
        return ui::defaultProc(page, message);
    };
    return {
        "~General",
        dialog(IDD_GENERAL, "General", {row({label("Title"), entry(IDC_OBJECT_TITLE).chars(TITLE_WIDTH)}), stretch()}),
        procedure};
}

Status openSettingsView(std::shared_ptr<WPObject> object) {
    const int handle = object->record().handle;
    auto claim = kernel::NamedEvent::create(kernel::format("settings %d", handle));
    if (claim.failedWith(kernel::Error::FileExists)) {
        if (openViews().byHandle.contains(handle)) openViews().byHandle[handle].activate();
        return {};
    }
    if (!claim) return Failure::Store;

    ui::initialize("desktop");
    const ui::Item layout = dialog(IDD_SETTINGS, object->title() + " - Settings", {notebook(IDC_SETTINGS_NOTEBOOK)});
    auto view = std::make_shared<SettingsView>(std::move(object), std::move(*claim));
    ui::openDialog({}, layout, std::bind_front(&SettingsView::handle, view));
    return {};
}

void waitForSettingsViews() {
    if (openViews().byHandle.empty()) return;
    openViews().waiter = ui::createObjectWindow("SettingsWaiter", ui::defaultProc);
    ui::runMessageLoop();
    openViews().waiter.destroy();
}

// The notebook may close with nobody watching standard error, so the user sees a box as well.
void reportSave(const Status& saved) {
    if (saved) return;
    const std::string text = kernel::format("The settings were not saved: %s.", describe(saved.error()));
    kernel::printError("%s\n", text);
    ui::messageBox({}, {.text = text, .caption = "Settings", .icon = ui::Icon::Warning});
}

}  // namespace shell
