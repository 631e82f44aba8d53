// The browser as a whole: the main window with its menus and bars, the settings, the history and the loader, and what
// the libraries below need of the program. The windows live on the main thread; the front-end calls come from any.
#pragma once

#include <memory>
#include <string>

#include "browser/config/command_line.h"
#include "browser/config/configuration.h"
#include "browser/config/settings_file.h"
#include "browser/dialogs/quick_list_dialog.h"
#include "browser/dragdrop/drag_drop.h"
#include "browser/frame/halt_button.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "browser/history/navigator.h"
#include "browser/loader/loader.h"
#include "browser/shell/front_ends.h"
#include "platform/kernel/sync.h"
#include "platform/window/frame.h"
#include "render/viewer/viewer_host.h"

namespace browser {

// The Shell is the viewer's frame and the Navigator's host; the libraries' front ends and notices are its members.
class Shell final : public render::ViewerHost, public NavigatorHost {
public:
    explicit Shell(CommandLine commandLine);

    // Start-up to shutdown; returns the exit code.
    int run();

    // ---- render::ViewerHost
    void postPrintDoc(render::DocPtr doc) override;
    void showBusy(bool busy) override;
    void runHaltAnimation(bool running) override;
    void showAddress(std::string_view address) override;
    void setWindowTitle(std::string_view text) override;
    int statusBarHeight() override;
    int urlBarHeight() override;
    void setColours(const render::PageColours& colours) override;
    void setFontNames(const render::FontNames& names) override;
    ui::Reply otherViewerMessage(ui::Window viewer, ui::Message& message) override;

    // ---- NavigatorHost
    www::HTAnchor* anchorOf(const std::string& address) override;
    void load(render::LoadItem item) override;
    void loadMapPage(const Place& page) override;
    void quickListChanged() override;
    void saveSettings() override;

private:
    void createWindows();
    ui::Reply MainWndProc(ui::Window window, ui::Message& message);
    void command(ui::Id id);
    // The commands of each menu: each says whether the id was one of its own.
    bool fileCommand(ui::Id id);
    bool optionsCommand(ui::Id id);
    bool configureCommand(ui::Id id);
    bool navigateCommand(ui::Id id);
    bool helpCommand(ui::Id id);
    void goHome();
    void toggle(bool IniSettings::*flag, MenuId item);
    void layoutClient();
    void LayoutScrollBars();
    void trackWindowPos();
    void RestoreWindowPos();
    void togglePresentation();
    void shutDown();
    void openAddress(std::string address);
    void OpenFile();
    void SaveDocumentAs();
    void reload();
    ui::Reply openDroppedFile(const std::string& path);
    void ApplyNetworkSettings();

    CommandLine commandLine_;
    LibraryNotices notices_;
    Configuration config_;
    std::vector<Favourite> savedQuickList_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<QuickListDialog> quickListDialog_;
    std::unique_ptr<Loader> loader_;
    std::unique_ptr<PageFrontEnd> pageFrontEnd_;
    std::unique_ptr<AccessFrontEnd> accessFrontEnd_;
    std::unique_ptr<DragDrop> dragDrop_;
    HaltButton haltButton_;
    kernel::Thread earlyPictures_;

    ui::Frame frame_;
    ui::Window client_;
    ui::Window toolBar_;
    ui::Window statusBar_;
    ui::Window urlBar_;
    ui::Window viewer_;
    bool presentation_ = false;
    bool shutDown_ = false;
};

}  // namespace browser
