// The browser as a whole: the main window with its menus and bars, the settings, the history and the loader, and what
// the libraries below need of the program. The windows live on the main thread; the front-end calls come from any.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "access/core/front_end.h"
#include "access/core/notices.h"
#include "browser/config/command_line.h"
#include "browser/config/configuration.h"
#include "browser/config/settings_file.h"
#include "browser/dialogs/quick_list_dialog.h"
#include "browser/dragdrop/drag_drop.h"
#include "browser/frame/halt_button.h"
#include "browser/frame/resource_ids.h"
#include "browser/history/navigator.h"
#include "browser/loader/loader.h"
#include "platform/kernel/file.h"
#include "platform/kernel/sync.h"
#include "platform/window/frame.h"
#include "render/front_end.h"
#include "render/viewer/viewer_host.h"

namespace browser {

// The debug log of -l: one flushed line per call. Any thread.
class DebugLog {
public:
    // Shows whether it could be opened. A path of one character or none opens nothing.
    void open(const std::string& path);
    // Nothing while no log is open.
    void write(std::string_view line);
    void close();

private:
    std::mutex mutex_;
    std::optional<kernel::File> file_;
};

class Shell final : public render::ViewerHost,
                    public render::FrontEnd,
                    public www::FrontEnd,
                    public www::Notices,
                    public NavigatorHost,
                    public LoaderHost {
public:
    explicit Shell(CommandLine commandLine);

    // Start-up to shutdown; returns the exit code.
    int run();

    // ---- render::ViewerHost
    bool StartObjectThread() override;
    bool postLoadUrl(render::LoadItem item) override;
    void postViewSource(www::HTAnchor* anchor) override;
    void postFormatDoc() override;
    void postPrintDoc(render::DocPtr doc) override;
    void postHaltLoad() override;
    void postShutdown() override;
    bool queryBusy() override;
    bool isReloadRequested() override;
    void requestReload() override;
    void setFormatProgress(int percent) override;
    void ShowSlotStatus() override;
    void ReleaseDocImages(const render::DocPtr& doc) override;
    void trimImageCache() override;
    void showBusy(bool busy) override;
    void runHaltAnimation(bool running) override;
    void showAddress(std::string_view address) override;
    void setWindowTitle(std::string_view text) override;
    int statusBarHeight() override;
    int urlBarHeight() override;
    void setColours(const render::PageColours& colours) override;
    void setFontNames(const render::FontNames& names) override;
    ui::Reply otherViewerMessage(ui::Window viewer, ui::Message& message) override;

    // ---- render::FrontEnd
    render::DisplaySettings displaySettings() override;
    void showDoc(const render::DocPtr& doc) override;
    void makeControl(const render::DocPtr& doc, int rcIndex) override;
    void queueImage(const render::ImageRC& rc) override;
    void loadInlineImage(const render::ImageRC& rc) override;
    void makeCustomAnimation(const std::vector<render::Picture>& frames) override;
    bool queryImages() override;
    void setJpegProgress(int percent) override;

    // ---- www::FrontEnd
    void PutToken(www::PageToken token, char character) override;
    std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                                www::StreamPtr sink) override;
    www::StreamPtr HTML_present(www::HTRequest& request, www::Atom input, www::Atom output,
                                www::StreamPtr sink) override;
    void putPagePicture(www::HTRequest& request) override;
    void pictureSizeKnown(www::HTParentAnchor& picture, www::PictureSize size) override;
    void SetSlotConnecting(www::ProgressKey key) override;
    void SetSlotWaiting(www::ProgressKey key) override;
    void SetSlotLoadLength(www::ProgressKey key, int64_t total) override;
    void AddSlotBytes(www::ProgressKey key, int64_t count) override;
    void SetSlotLoadDone(www::ProgressKey key, int64_t count) override;
    bool ConfirmBox(std::string_view text) override;
    std::optional<std::string> InputDialog(std::string_view prompt, std::string_view reply) override;
    std::optional<www::Credentials> AuthDialog(std::string_view title, const www::Credentials& shown) override;
    std::optional<std::string> FileDialog(std::string_view title, std::string_view name) override;
    std::string sourceEditor() override;
    std::string emailAddress() override;

    // ---- NavigatorHost
    www::HTAnchor* anchorOf(const std::string& address) override;
    void load(render::LoadItem item) override;
    void loadMapPage(const Place& page) override;
    void quickListChanged() override;
    void saveSettings() override;

    // ---- LoaderHost
    IniSettings settings() override;
    ViewerTable viewerTable() override;
    void recordVisit(www::HTAnchor* anchor, const std::string& address, const std::string& title) override;
    void recordFailure(bool partlyShown) override;

    // ---- www::Notices
    void WarningBox(std::string_view text) override;
    [[noreturn]] void FatalBox(std::string_view text) override;
    void StatusMessage(std::string_view text) override;

private:
    void writeLogLine(std::string_view line) override;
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
    std::size_t slotOf(www::ProgressKey key) const;

    CommandLine commandLine_;
    DebugLog log_;
    Configuration config_;
    std::vector<Favourite> savedQuickList_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<QuickListDialog> quickListDialog_;
    std::unique_ptr<Loader> loader_;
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
