#include "browser/shell/shell.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "access/core/address.h"
#include "access/core/latin1.h"
#include "access/core/messages.h"
#include "access/library.h"
#include "access/protocol/load.h"
#include "access/protocol/socks.h"
#include "access/stream/format.h"
#include "browser/dialogs/config_dialogs.h"
#include "browser/dialogs/product_info.h"
#include "browser/dialogs/prompts.h"
#include "browser/dragdrop/drag_drop.h"
#include "browser/find/find.h"
#include "browser/frame/bars.h"
#include "browser/frame/help.h"
#include "browser/frame/icons.h"
#include "browser/frame/main_menu.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"
#include "browser/print/printing.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/profile/profile.h"
#include "platform/window/system.h"
#include "render/device/device.h"
#include "render/viewer/viewer.h"

namespace browser {
namespace {

constexpr int DEFAULT_LOGO_TIME = -1;
constexpr std::size_t MAX_PATH_LENGTH = 255;
constexpr std::size_t MAX_PATTERN_EXTENSION = 32;  // of an image's file-name pattern, with its '.'

// The viewer finds them by their ids.
bool CreateScrollBars(ui::Window client) {
    const ui::Window vertical = ui::createControl(client, ui::layout::scrollBar(render::ID_VERTICAL_SCROLL_BAR));
    const ui::Window horizontal =
        ui::createControl(client, ui::layout::scrollBar(render::ID_HORIZONTAL_SCROLL_BAR).with(ui::Style::Horizontal));
    return vertical && horizontal;
}

// What the user types is text, in code page 850; an address holds the bytes of ISO 8859-1 that go to servers and
// files, as the links of a page do.
std::string TypedAddress(std::string_view typed) {
    return kernel::cp850ToLatin1(typed);
}

std::string ShownAddress(std::string_view address) {
    std::string shown(address);
    std::ranges::transform(shown, shown.begin(), www::displayCharacter);
    return shown;
}

}  // namespace

// ---- Start-up and shutdown

Shell::Shell(CommandLine commandLine)
    : commandLine_(std::move(commandLine)), haltButton_([this] { viewer_.post(render::HALTLOAD); }) {}

int Shell::run() {
    www::setNotices(&notices_);
    // The copies and drafts of a run that was killed.
    kernel::removeLeftovers();
    // A termination that comes before the frame is there ends the boxes of the start-up, and the program then closes
    // as Exit does once it can.
    auto closedEarly = std::make_shared<std::atomic<bool>>(false);
    kernel::closeOnTermination([closedEarly] { *closedEarly = true; });
    earlyPictures_ = kernel::Thread([](std::stop_token) { drawStartupPictures(); });
    const int logoTime =
        profile::Profile::user()
            .number("PM_ControlPanel", "LogoDisplayTime")
            .value_or(
                profile::Profile::system().number("PM_ControlPanel", "LogoDisplayTime").value_or(DEFAULT_LOGO_TIME));
    ShowProductInfo({}, std::chrono::milliseconds(logoTime));
    if (commandLine_.settingsPath.size() > MAX_PATH_LENGTH) commandLine_.settingsPath.resize(MAX_PATH_LENGTH);
    if (commandLine_.logPath.size() > MAX_PATH_LENGTH) commandLine_.logPath.resize(MAX_PATH_LENGTH);
    notices_.log().open(commandLine_.logPath);

    www::HTSocksInit();
    www::HTLibInit();

    const ui::Size screen = ui::systemMetrics().screen;
    StartupSettings startup = ReadSettings(commandLine_.settingsPath, {screen.width, screen.height});
    for (const std::string& warning : startup.warnings) WarningBox(warning);
    config_.setSettings(startup.contents.settings);
    config_.setViewerTable(startup.contents.viewerTable);
    for (const MailcapLine& line : startup.extraViewers) {
        www::HTSetPresentation(www::HTConversions, line.mimeType, line.command, 1.0);
    }
    RegisterExtMap(startup.extraSuffixes);
    navigator_ = std::make_unique<Navigator>(*this, startup.contents.quickList);
    quickListDialog_ = std::make_unique<QuickListDialog>(*navigator_);
    loader_ = std::make_unique<Loader>(config_, navigator_->webMap(), commandLine_.imageWorkerCount);
    loader_->saveNextLoad(config_.get(&IniSettings::SaveToDisk));
    pageFrontEnd_ = std::make_unique<PageFrontEnd>(config_, *loader_, haltButton_);
    accessFrontEnd_ = std::make_unique<AccessFrontEnd>(config_, *loader_);
    render::setFrontEnd(pageFrontEnd_.get());
    www::setFrontEnd(accessFrontEnd_.get());
    dragDrop_ = std::make_unique<DragDrop>(loader_->caches());

    createWindows();
    RestoreWindowPos();
    ApplyNetworkSettings();
    InitHelp(frame_);

    const IniSettings settings = config_.settings();
    if (commandLine_.startAddress) {
        viewer_.post(render::LOADURL, {.address = commandLine_.startAddress});
    } else if (settings.AutoLoad && !settings.HomePage.empty()) {
        viewer_.post(render::LOADURL, {.address = TypedAddress(settings.HomePage)});
    }

    attachNotices(frame_, statusBar_.item(IDC_STATUS_TEXT));
    // A logout ends the program as Exit does, without the question.
    kernel::closeOnTermination([client = client_] { client.post(render::SHUTDOWN); });
    if (*closedEarly) client_.post(render::SHUTDOWN);
    frame_.show();
    viewer_.setFocus();
    ui::runMessageLoop();

    DestroyHelp();
    frame_.destroy();
    loader_->join();
    loader_->caches().closeDown();
    quickListDialog_.reset();
    navigator_.reset();
    notices_.log().close();
    return 0;
}

void Shell::createWindows() {
    const IniSettings settings = config_.settings();
    frame_ = ui::createFrame({.id = ID_MAIN_FRAME,
                              .title = LoadMessage(MSG_PRODUCT_NAME),
                              .className = "Vantrel",
                              .menu = mainMenuTable(),
                              .accelerators = mainAccelerators(),
                              .icon = programIcon(),
                              .size = {settings.width, settings.height},
                              .clientStyle = ui::Style::AcceptsFiles},
                             [this](ui::Window window, ui::Message& message) { return MainWndProc(window, message); });
    if (!frame_) FatalBoxById(MSG_NO_FRAME);
    frame_.setMinimumSize({MINIMUM_FRAME_SIZE.width, MINIMUM_FRAME_SIZE.height});
    client_ = frame_.client();

    toolBar_ = CreateToolBar(frame_, navigator_->webMap());
    if (!toolBar_ || !haltButton_.CreateHaltButton(frame_)) FatalBoxById(MSG_NO_FRAME_CONTROLS);

    statusBar_ = CreateStatusBar(client_);
    urlBar_ = CreateUrlBar(client_, [this](const std::string& typed) { openAddress(TypedAddress(typed)); });
    if (!statusBar_ || !urlBar_ || !CreateScrollBars(client_)) FatalBoxById(MSG_NO_CLIENT_WINDOWS);
    if (settings.ShowURL) urlBar_.send(SHOWURLBAR, true);
    viewer_ = render::CreateViewer(client_, *this, *loader_);
    if (!viewer_) FatalBoxById(MSG_NO_CLIENT_WINDOWS);
    layoutClient();
}

void Shell::ApplyNetworkSettings() {
    const IniSettings settings = config_.settings();
    www::HTProxyAddress.set(settings.Proxy);
    www::HTNewsHost.set(settings.News);
    www::HTSocksSetServer(settings.Socks);
}

// ---- The main window

ui::Reply Shell::MainWndProc(ui::Window window, ui::Message& message) {
    switch (message.id) {
        case ui::WM_CREATE: {
            const IniSettings settings = config_.settings();
            SetMenuCheck(window, IDM_SAVE_TO_DISK, settings.SaveToDisk);
            SetMenuCheck(window, IDM_LOAD_GRAPHICS, settings.InlineImages);
            SetMenuCheck(window, IDM_UNDERLINE_LINKS, settings.UnderlineLinks);
            SetMenuCheck(window, IDM_INTERNAL_VIEWER, settings.InternalViewer);
            SetMenuCheck(window, IDM_CUSTOM_ANIMATIONS, settings.CustomAnimations);
            SetMenuCheck(window, IDM_SHOW_URL, settings.ShowURL);
            SetMenuCheck(window, IDM_PRESENTATION, false);
            SetMenuCheck(window, IDM_WEBMAP, false);
            for (const MenuId item : {IDM_BACKWARD, IDM_FORWARD, IDM_HALT, IDM_FIND_NEXT})
                EnableMenuItem(window, item, false);
            RebuildQuickListMenu(window, navigator_->quickList().menuEntries());
            return 0;
        }
        case ui::WM_COMMAND: command(message.get(ui::WM_COMMAND).id); return 0;
        case ui::WM_MENUSELECT:
            MenuHelpLine(message.get(ui::WM_MENUSELECT), navigator_->quickList().menuEntries());
            return 0;
        case ui::WM_MOVE: trackWindowPos(); return 0;
        case ui::WM_SIZE: layoutClient(); return 0;
        case ui::WM_PAINT: {
            ui::Paint& paint = message.get(ui::WM_PAINT);
            paint.ps.fillRect(paint.area, render::colourOfIndex(config_.get(&IniSettings::backcolor)));
            return 0;
        }
        case ui::WM_CHAR:
        case ui::WM_VSCROLL:
        case ui::WM_HSCROLL: return viewer_.send(message);
        case ui::WM_CLOSE:
            if (!commandLine_.confirmExit || ConfirmBox(LoadMessage(MSG_CONFIRM_EXIT))) window.post(render::SHUTDOWN);
            return 0;
        case render::SHUTDOWN: shutDown(); return 0;
        case render::SETBUSY:
            setMenuBusy(window, true);
            EnableMenuItem(window, IDM_FIND_NEXT, false);
            quickListDialog_->setBusy(true);
            return 0;
        case render::SETIDLE:
            setMenuBusy(window, false);
            EnableMenuItem(window, IDM_FIND_NEXT, hasSearchText());
            quickListDialog_->setBusy(false);
            RebuildQuickListMenu(window, navigator_->quickList().menuEntries());
            SetMenuCheck(window, IDM_WEBMAP, navigator_->webMap().isPageShown());
            return 0;
        case render::DROPFILE: return openDroppedFile(message.get(render::DROPFILE));
        default:
            if (const auto reply = dragDrop_->DropMessage(window, message)) return *reply;
            if (const auto reply = MainWindowHelp(message)) return *reply;
            return ui::defaultProc(window, message);
    }
}

// Each group takes the commands of one menu and leaves the rest to the groups after it.
void Shell::command(ui::Id id) {
    if (isQuickListItem(id)) return navigator_->LoadQuickListItem(static_cast<std::size_t>(id - IDM_QUICKLIST_FIRST));
    using Group = bool (Shell::*)(ui::Id);
    static constexpr Group GROUPS[] = {&Shell::fileCommand, &Shell::optionsCommand, &Shell::configureCommand,
                                       &Shell::navigateCommand, &Shell::helpCommand};
    for (const Group group : GROUPS) {
        if ((this->*group)(id)) return;
    }
}

bool Shell::fileCommand(ui::Id id) {
    switch (id) {
        case IDM_OPEN_DOCUMENT:
            if (auto typed = OpenUrlDialog(); typed && !typed->empty()) openAddress(TypedAddress(*typed));
            return true;
        case IDM_OPEN_FILE: OpenFile(); return true;
        case IDM_SAVE_AS: SaveDocumentAs(); return true;
        case IDM_PRINT: PrintDialog(); return true;
        case IDM_PRINTER_SETUP: PrinterSetupDialog(); return true;
        case IDM_FIND:
        case IDM_FIND_NEXT:
            FindCommand(id == IDM_FIND_NEXT);
            EnableMenuItem(client_, IDM_FIND_NEXT, hasSearchText());
            return true;
        case IDM_VIEW_SOURCE:
            StatusMessageById(MSG_REQUESTING_SOURCE);
            viewer_.post(render::VIEWSOURCE);
            return true;
        case IDM_EXIT:
            StatusMessageById(MSG_EXITING);
            client_.post(ui::WM_CLOSE);
            return true;
        default: return false;
    }
}

bool Shell::optionsCommand(ui::Id id) {
    switch (id) {
        case IDM_UNDERLINE_LINKS:
            toggle(&IniSettings::UnderlineLinks, IDM_UNDERLINE_LINKS);
            viewer_.invalidate();
            return true;
        case IDM_LOAD_GRAPHICS: toggle(&IniSettings::InlineImages, IDM_LOAD_GRAPHICS); return true;
        case IDM_INTERNAL_VIEWER: toggle(&IniSettings::InternalViewer, IDM_INTERNAL_VIEWER); return true;
        case IDM_PRESENTATION: togglePresentation(); return true;
        case IDM_CUSTOM_ANIMATIONS:
            if (config_.get(&IniSettings::CustomAnimations)) haltButton_.RestoreDefaultAnimation();
            toggle(&IniSettings::CustomAnimations, IDM_CUSTOM_ANIMATIONS);
            return true;
        case IDM_SHOW_URL:
            toggle(&IniSettings::ShowURL, IDM_SHOW_URL);
            urlBar_.send(SHOWURLBAR, config_.get(&IniSettings::ShowURL));
            if (const auto current = navigator_->webMap().CurrentWebMapAddress();
                current && config_.get(&IniSettings::ShowURL))
                showAddress(*current);
            layoutClient();
            return true;
        case IDM_SAVE_TO_DISK:
            toggle(&IniSettings::SaveToDisk, IDM_SAVE_TO_DISK);
            loader_->saveNextLoad(config_.get(&IniSettings::SaveToDisk));
            return true;
        default: return false;
    }
}

bool Shell::configureCommand(ui::Id id) {
    switch (id) {
        case IDM_SERVERS:
            if (ServersDialog(config_)) {
                ApplyNetworkSettings();
                saveSettings();
            }
            return true;
        case IDM_FONTS:
        case IDM_COLORS: viewer_.send(ui::WM_COMMAND, {id}); return true;
        case IDM_VIEWERS:
            ViewersDialog(config_);
            saveSettings();
            return true;
        case IDM_CACHING:
            if (CachingDialog(config_)) saveSettings();
            return true;
        default: return false;
    }
}

bool Shell::navigateCommand(ui::Id id) {
    switch (id) {
        case IDM_HALT: viewer_.post(render::HALTLOAD); return true;
        case IDM_BACKWARD: navigator_->WebMapBackward(); return true;
        case IDM_FORWARD: navigator_->WebMapForward(); return true;
        case IDM_HOME: goHome(); return true;
        case IDM_RELOAD: reload(); return true;
        case IDM_WEBMAP: navigator_->ShowWebMap(); return true;
        case IDM_QUICKLIST_ADD: navigator_->AddToQuickList(); return true;
        case IDM_QUICKLIST_EDIT: quickListDialog_->open(frame_, viewer_); return true;
        default: return false;
    }
}

bool Shell::helpCommand(ui::Id id) {
    switch (id) {
        case IDM_HELP_INDEX:
        case IDM_GENERAL_HELP:
        case IDM_USING_HELP:
        case IDM_KEYS_HELP:
        case IDM_GETTING_STARTED: HelpMenu(id); return true;
        case IDM_PRODUCT_INFO: ShowProductInfo(client_, UNTIL_OK); return true;
        default: return false;
    }
}

void Shell::goHome() {
    const std::string home = config_.get(&IniSettings::HomePage);
    if (home.empty()) return (void)WarningBox(formatMessage(MSG_NO_HOME_DOCUMENT, PROVIDER_HOME_PAGE));
    navigator_->webMap().noteDirectEntry();
    viewer_.post(render::LOADURL, {.address = TypedAddress(home)});
}

void Shell::toggle(bool IniSettings::*flag, MenuId item) {
    SetMenuCheck(client_, item, config_.toggle(flag));
    saveSettings();
}

// An empty address too: the viewer decides what it means.
void Shell::openAddress(std::string address) {
    navigator_->webMap().noteDirectEntry();
    viewer_.post(render::LOADURL, {.address = std::move(address)});
}

void Shell::OpenFile() {
    if (const auto path = FileDialog(LoadMessage(MSG_TITLE_OPEN_FILE), "", ui::FileRequest::Mode::Open))
        openAddress(DropFileAddress(*path));
}

void Shell::reload() {
    const auto current = navigator_->webMap().CurrentWebMapAddress();
    if (!current) return (void)WarningBoxById(MSG_NO_DOCUMENT);
    loader_->requestReload();
    viewer_.post(render::LOADURL, {.address = *current});
}

void Shell::SaveDocumentAs() {
    WebMap& webMap = navigator_->webMap();
    if (webMap.isPageShown()) {
        if (const auto path = FileDialog(LoadMessage(MSG_TITLE_SAVE_WEBMAP), "WebMap.htm"))
            navigator_->SaveWebMapSnapshot(*path);
        return;
    }
    const auto current = webMap.current();
    if (!current) return (void)WarningBoxById(MSG_NO_DOCUMENT);
    www::HTParentAnchor* parent = www::HTAnchor_parent(current->anchor);
    const render::DocPtr doc = loader_->caches().cachedDoc(parent);
    // A picture opened as the page itself is never cached as a document: it is the picture cache's own.
    std::optional<std::pair<www::HTParentAnchor*, std::string>> picture;
    if (!doc) {
        picture.emplace(parent, current->address);
    } else if (const auto images = render::fetchedImages(doc); doc->rcCount() == 1 && images.size() == 1) {
        picture.emplace(images.front().anchor(), images.front().source());
    }
    std::optional<std::string> source;
    if (picture) {
        source = loader_->caches().withNode(picture->first, [](ImageCacheNode* node) {
            return node && !node->tempFile.empty() ? std::optional(node->tempFile) : std::nullopt;
        });
    }
    std::string pattern;
    MessageId title = MSG_TITLE_SAVE_DOCUMENT;
    if (source) {
        const std::string path = www::HTParse(picture->second, "", www::PARSE_PATH);
        const auto dot = path.rfind('.');
        pattern = dot == std::string::npos ? "*.*" : "*" + path.substr(dot, MAX_PATTERN_EXTENSION);
        title = MSG_TITLE_SAVE_IMAGE;
    } else if (doc && !picture) {
        source = loader_->caches().sourceFile(parent);
    }
    if (!source) {
        loader_->requestReload();
        loader_->saveNextLoad(true);
        viewer_.post(render::LOADURL, {.address = current->address});
        return;
    }
    const auto target = FileDialog(LoadMessage(title), pattern);
    if (target && !kernel::copyFile(*source, *target, kernel::IfExists::Fail, kernel::Permissions::OfNewFile))
        WarningBox(LoadMessage(MSG_SAVE_COPY_FAILED));
}

void Shell::layoutClient() {
    if (frame_.state() == ui::FrameState::Minimized) return;
    const ui::Size size = client_.size();
    statusBar_.send(PLACEBAR, size);
    urlBar_.send(PLACEBAR, size);
    LayoutScrollBars();
    if (viewer_) viewer_.post(render::RESIZEVIEW);
    trackWindowPos();
    RebuildQuickListMenu(client_, navigator_->quickList().menuEntries());
}

void Shell::LayoutScrollBars() {
    const int bar = ui::systemMetrics().scrollBarWidth;
    const ui::Size client = client_.size();
    const int status = statusBarHeight();
    const int url = urlBarHeight();
    client_.item(render::ID_VERTICAL_SCROLL_BAR)
        .setRect({client.width - bar, status, client.width, client.height - url});
    client_.item(render::ID_HORIZONTAL_SCROLL_BAR).setRect({0, status, client.width - bar, status + bar});
}

// Until the frame is shown it has not yet been put at the saved rectangle, which must survive the sizes of start-up.
void Shell::trackWindowPos() {
    if (!mainWindowShown() || presentation_ || frame_.state() == ui::FrameState::Minimized) return;
    const ui::Rect place = frame_.rect();
    config_.set(&IniSettings::xleft, place.left);
    config_.set(&IniSettings::ybottom, place.bottom);
    config_.set(&IniSettings::width, place.width());
    config_.set(&IniSettings::height, place.height());
}

void Shell::RestoreWindowPos() {
    const IniSettings settings = config_.settings();
    frame_.setRect(ui::Rect::at({settings.xleft, settings.ybottom}, {settings.width, settings.height}));
}

// Full screen with the bars hidden, since window managers refuse a frame that is moved off the screen. Without a
// window manager the state alone changes nothing, so the frame is also made as large as the screen, at once and not
// once the box has been read: sized after the box, its new layout would still be running when the user presses Ctrl+P
// again on a busy machine, and the greyed Options menu would drop the key. A window manager that has the state keeps
// the frame at the screen's size whatever it was asked for. Moving or sizing the frame takes the state from it in the
// toolkit, so it is asked for once more. Leaving the state passes through the full-screen size, which must not be
// taken for the place to go back to.
void Shell::togglePresentation() {
    SetMenuCheck(client_, IDM_PRESENTATION, !presentation_);
    if (!presentation_) {
        presentation_ = true;
        frame_.setState(ui::FrameState::FullScreen);
        frame_.move({0, 0});
        frame_.resize(ui::systemMetrics().screen);
        frame_.setState(ui::FrameState::FullScreen);
        WarningBoxById(MSG_PRESENTATION_MODE);
    } else {
        frame_.setState(ui::FrameState::Normal);
        RestoreWindowPos();
        presentation_ = false;
    }
}

void Shell::shutDown() {
    if (std::exchange(shutDown_, true)) return;
    StatusMessageById(MSG_SAVING_CONFIGURATION);
    trackWindowPos();
    frame_.hide();
    saveSettings();
    cancelPrompts();
    viewer_.send(render::SHUTDOWN);
}

void Shell::saveSettings() {
    const IniContents contents{config_.settings(), config_.viewerTable(), navigator_->favourites()};
    if (const auto failure = SaveSettings(commandLine_.settingsPath, contents)) WarningBox(*failure);
}

// ---- render::ViewerHost

void Shell::postPrintDoc(render::DocPtr doc) {
    loader_->postPrintJob([doc = std::move(doc)] {
        StatusMessageById(MSG_PRINTING);
        // The box has told why a job failed; the viewer leaves the last status when it becomes idle.
        if (PrintDocument(doc)) {
            StatusMessageById(MSG_PRINTING_DONE);
        } else {
            StatusMessage(" ");
        }
    });
}
// The WebMap alone says where Backward and Forward lead; becoming busy changes nothing there.
void Shell::showBusy(bool busy) {
    client_.post(busy ? render::SETBUSY : render::SETIDLE);
    toolBar_.post(SETBARBUSY, busy);
    urlBar_.post(SETBARBUSY, busy);
}

void Shell::runHaltAnimation(bool running) {
    if (running) {
        haltButton_.StartHaltAnimation();
    } else {
        haltButton_.StopHaltAnimation();
    }
}

void Shell::showAddress(std::string_view address) {
    urlBar_.item(IDC_URL_ENTRY).setText(ShownAddress(address));
}

void Shell::setWindowTitle(std::string_view text) {
    SetWindowTitle(text);
}

int Shell::statusBarHeight() {
    return STATUS_BAR_HEIGHT;
}

int Shell::urlBarHeight() {
    return config_.get(&IniSettings::ShowURL) ? URL_BAR_HEIGHT : 0;
}

void Shell::setColours(const render::PageColours& colours) {
    config_.set(&IniSettings::textcolor, colours.text);
    config_.set(&IniSettings::linkcolor, colours.link);
    config_.set(&IniSettings::visitcolor, colours.visitedLink);
    config_.set(&IniSettings::backcolor, colours.background);
    saveSettings();
    client_.invalidate();
}

void Shell::setFontNames(const render::FontNames& names) {
    config_.set(&IniSettings::fontfamily, names.family);
    config_.set(&IniSettings::fontsize, names.size);
    saveSettings();
}

ui::Reply Shell::otherViewerMessage(ui::Window viewer, ui::Message& message) {
    if (message.id == render::DROPFILE) return openDroppedFile(message.get(render::DROPFILE));
    if (const auto reply = dragDrop_->ViewerMessage(viewer, message)) return *reply;
    return ui::defaultProc(viewer, message);
}

// A dropped file is loaded anew, as a new branch of the WebMap.
ui::Reply Shell::openDroppedFile(const std::string& path) {
    loader_->requestReload();
    openAddress(DropFileAddress(path));
    return 0;
}

// ---- NavigatorHost

www::HTAnchor* Shell::anchorOf(const std::string& address) {
    return www::HTAnchor_findAddress(address);
}

void Shell::load(render::LoadItem item) {
    std::string address = item.address;
    viewer_.post(render::LOADURL, {.address = std::move(address), .item = std::move(item)});
}

void Shell::loadMapPage(const Place& page) {
    loader_->requestReload();
    loader_->saveNextLoad(false);
    viewer_.post(render::LOADURL,
                 {.address = page.address, .item = render::LoadItem{.doNotCache = true, .anchor = page.anchor}});
}

void Shell::quickListChanged() {
    RebuildQuickListMenu(client_, navigator_->quickList().menuEntries());
    if (quickListDialog_) quickListDialog_->refresh();
}

}  // namespace browser
