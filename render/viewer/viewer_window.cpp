#include "render/viewer/viewer_window.h"

#include <utility>

#include "access/core/front_end.h"
#include "access/core/notices.h"
#include "platform/window/system.h"
#include "render/paint/painter.h"
#include "render/texts.h"
#include "render/viewer/dialogs.h"

namespace render {
namespace {

constexpr ui::Id RETRY_TIMER = 1;
constexpr std::chrono::milliseconds RETRY_DELAY{250};
constexpr int TOLERATED_WIDTH_CHANGE_PERCENT = 5;

bool suits(const Layout& layout, int width, int fontGeneration) {
    return layout.isWhole && layout.fontGeneration == fontGeneration && layout.lineWidth > 0 &&
           std::abs(layout.lineWidth - width) * 100 / layout.lineWidth <= TOLERATED_WIDTH_CHANGE_PERCENT;
}

int rescaled(int position, int from, int to) {
    return from > 0 ? static_cast<int>(std::int64_t{position} * to / from) : 0;
}

}  // namespace

Viewer::Viewer(ui::Window window, ViewerHost& host, ViewerLoader& loader)
    : window_(window),
      host_(host),
      loader_(loader),
      paintDevInfo(InitDeviceInfo(gfx::screenCaps(), DeviceKind::Screen)),
      controls_(window) {}

ui::Reply Viewer::handle(ui::Message& message) {
    switch (message.id) {
        case ui::WM_DESTROY:
            controls_.DestroyFormControls(nullptr);
            publishShownDoc(doc_ = nullptr);
            break;
        case ui::WM_SIZE: window_.post(RESIZEVIEW); break;
        case RESIZEVIEW: ResizeView(); break;
        case ui::WM_PAINT: PaintViewer(message.get(ui::WM_PAINT)); break;
        case INVALIDATERECT: window_.invalidate(message.get(INVALIDATERECT)); break;
        case ui::WM_COMMAND:
            return ViewerCommand(message.get(ui::WM_COMMAND)) ? 0 : host_.otherViewerMessage(window_, message);
        case ui::WM_CONTROL: ViewerControl(message.get(ui::WM_CONTROL)); break;
        case ui::WM_VSCROLL: ScrollVertical(message.get(ui::WM_VSCROLL)); break;
        case ui::WM_HSCROLL: ScrollHorizontal(message.get(ui::WM_HSCROLL)); break;
        case ui::WM_CHAR: ViewerKey(message.get(ui::WM_CHAR)); return true;
        case ui::WM_MOUSEMOVE: mouseMove(message.get(ui::WM_MOUSEMOVE).at); break;
        case ui::WM_BUTTON1CLICK:
        case ui::WM_BUTTON2CLICK:
        case ui::WM_BUTTON3CLICK: ClickDoc(message.get(ui::WM_BUTTON1CLICK).at); break;
        case ui::WM_TIMER:
            window_.stopTimer(RETRY_TIMER);
            if (deferredOrder_) window_.post(*std::exchange(deferredOrder_, std::nullopt));
            break;
        case ui::WM_CLOSE:
        case SHUTDOWN: shutDown(); break;
        case HALTLOAD:
            www::userHalt = true;
            loader_.postHaltLoad();
            break;
        case LOADURL: loadUrl(std::move(message.get(LOADURL))); break;
        case VIEWSOURCE: viewSource(); break;
        case PRINTDOC: printDoc(); break;
        case SHOWDOC: showDoc(message.get(SHOWDOC)); break;
        case MAKECONTROL:
            controls_.CreateFormControl(message.get(MAKECONTROL).doc, message.get(MAKECONTROL).index);
            break;
        case FORMATPROGRESS:
            if (doc_ && doc_->state() == DocState::Complete) loader_.setFormatProgress(message.get(FORMATPROGRESS));
            break;
        case IMAGESREADY: ShowReadyImages(message.get(IMAGESREADY)); break;
        case WORKDONE: workDone(message.get(WORKDONE)); break;
        default: return host_.otherViewerMessage(window_, message);
    }
    return 0;
}

void Viewer::loadUrl(LoadOrder order) {
    if (shuttingDown_) return;
    if (!std::exchange(networkStarted, true)) www::notices().StatusMessage(STATUS_STARTING_NETWORK);
    if (loader_.queryBusy()) return retryLater(ui::Message(LOADURL, std::move(order)));

    if (formatRunning) formatRunning->abort();
    if (doc_ && !order.item && loader_.isReloadRequested()) loader_.ReleaseDocImages(doc_);
    www::userHalt = false;
    deferredOrder_.reset();
    idleStatus_.reset();
    keepStatus_ = false;
    LoadItem item = MakeLoadItem(order.item.value_or(LoadItem{}), order.address, doc_ ? doc_->address() : "");
    if (!loader_.postLoadUrl(std::move(item))) return www::notices().WarningBox(MSG_OBJECT_WINDOW_DEAF);
    SetBusy(true);
}

void Viewer::viewSource() {
    if (!doc_ || !doc_->anchor()) return www::notices().WarningBox(MSG_NO_DOCUMENT_LOADED);
    SetBusy(true);
    loader_.postViewSource(doc_->anchor());
}

void Viewer::printDoc() {
    if (!doc_) return www::notices().WarningBox(MSG_NOTHING_TO_PRINT);
    if (frontEnd().queryImages()) return retryLater(PRINTDOC);
    SetBusy(false);
    host_.postPrintDoc(doc_);
}

// Halts what the loader is doing and gives the order again once that has had time to end.
void Viewer::retryLater(const ui::Message& message) {
    www::userHalt = true;
    deferredOrder_ = message;
    window_.startTimer(RETRY_TIMER, RETRY_DELAY);
}

void Viewer::shutDown() {
    if (std::exchange(shuttingDown_, true)) return;
    if (formatRunning) formatRunning->abort();
    www::userHalt = true;
    loader_.postShutdown();
}

void Viewer::showDoc(DocPtr doc) {
    host_.showAddress(doc->address());
    if (doc_ && doc_ != doc) {
        controls_.DestroyFormControls(doc.get());
        releaseImages(*doc_, false);
        loader_.trimImageCache();
    }
    publishShownDoc(doc_ = std::move(doc));
    scrollAfterFormat_.reset();
    showTitle(TITLE_LOADING);
    window_.invalidate();
    RequestFormat();
}

void Viewer::ShowReadyImages(const std::vector<ImageRC>& chain) {
    for (const ImageRC& image : chain) {
        image.doc()->lock()->rcs[image.index()].loadState = LoadState::Loaded;
        image.doc()->wakeReaders();
    }
    window_.invalidate();
}

void Viewer::workDone(WorkDone code) {
    if (code == WorkDone::ThreadEnded) {
        window_.parent().post(ui::WM_QUIT);
        return;
    }
    if (code == WorkDone::AllLoads) allLoadsDone();
    if (code == WorkDone::Format) formatDone();
    // The print job's own last word, that it is done or why not, stays in the status line.
    if (code == WorkDone::Printed) keepStatus_ = true;
    settle();
}

void Viewer::allLoadsDone() {
    loader_.ShowSlotStatus();
    host_.runHaltAnimation(false);
    window_.invalidate();
    if (!doc_) return;
    // Whatever became of the load, nothing more will arrive, so no RC is waited for any longer.
    doc_->setState(DocState::Complete);
    showTitle(TITLE_UNTITLED);
    finishLayoutWhenIdle_ = true;

    const bool imagesOff = !frontEnd().displaySettings().inlineImages;
    const auto content = doc_->lock();
    if (imagesOff && std::exchange(content->imagesOnAtBuild, false)) content->layout.isWhole = false;
}

// Leaves the busy state once nothing runs any more. A layout that a halt has cut short gets one more pass first.
void Viewer::settle() {
    if (shuttingDown_ || formatRunning || loader_.queryBusy()) return;
    if (std::exchange(finishLayoutWhenIdle_, false) && !doc_->lock()->layout.isWhole) {
        www::userHalt = false;
        return RequestFormat();
    }
    host_.runHaltAnimation(false);
    SetIdle();
    if (doc_) showLayout();
}

void Viewer::SetBusy(bool startAnimation) {
    setPointer(PointerState::Busy);
    host_.showBusy(true);
    if (controls_.focusedField()) window_.setFocus();
    controls_.EnableFormControls(false);
    if (startAnimation) host_.runHaltAnimation(true);
}

void Viewer::SetIdle() {
    host_.showBusy(false);
    setPointer(PointerState::Arrow);
    controls_.EnableFormControls(true);
    www::userHalt = false;
    if (std::exchange(keepStatus_, false)) return;
    www::notices().StatusMessage(statusShown_ = idleStatus_.value_or(" "));
}

void Viewer::showTitle(std::string_view untitled) {
    host_.setWindowTitle(doc_->title().value_or(std::string(untitled)));
}

// Passes never overlap: a request during one stops it and is taken up when its end is reported.
void Viewer::RequestFormat() {
    if (shuttingDown_) return;
    if (formatRunning) {
        formatAgain_ = true;
        return formatRunning->abort();
    }

    const Size view = window_.size();
    bool keepsLayout = false;
    {
        const auto content = doc_->lock();
        Layout& layout = content->layout;
        keepsLayout = suits(layout, view.width, paintDevInfo.fontGeneration);
        const Point scroll = scrollAfterFormat_.value_or(layout.scroll);
        scrollAfterFormat_ = {rescaled(scroll.x, layout.view.width, view.width),
                              rescaled(scroll.y, layout.view.height, view.height)};
        layout.view = view;
        layout.scroll = {};
        layout.fontGeneration = paintDevInfo.fontGeneration;
        if (!keepsLayout) {
            FreeBandes(layout);
            layout.lineWidth = view.width;
        }
    }
    window_.invalidate();
    if (keepsLayout) return showLayout();

    formatRunning = std::make_shared<FormatJob>();
    formatRunning->doc = doc_;
    formatRunning->formatDevInfo = InitDeviceInfo(gfx::screenCaps(), DeviceKind::Screen);
    publishFormatJob(formatRunning);
    loader_.postFormatDoc();
    SetBusy(false);
    ResetScrollThumbs();
}

void Viewer::formatDone() {
    formatRunning.reset();
    if (std::exchange(formatAgain_, false)) return RequestFormat();
    // Pictures may still be loading; otherwise the page is shown on the way to the idle state.
    if (loader_.queryBusy()) showLayout();
}

// Brings back the scroll position from before the pass, unless the user has scrolled since or a fragment is wanted.
void Viewer::showLayout() {
    std::optional<std::string> fragment;
    {
        const auto content = doc_->lock();
        Layout& layout = content->layout;
        if (layout.scroll == Point{}) layout.scroll = scrollAfterFormat_.value_or(Point{});
        if (layout.isWhole) fragment = std::exchange(content->fragment, std::nullopt);
    }
    scrollAfterFormat_.reset();
    if (fragment && !fragment->empty()) JumpToAnchor(*fragment);
    SetScrollBars();
    window_.invalidate();
}

void Viewer::ResizeView() {
    const Size client = window_.parent().size();
    const int bar = paintDevInfo.controls.scrollBarWidth;
    const gfx::Rect place{0, host_.statusBarHeight() + bar, client.width - bar, client.height - host_.urlBarHeight()};
    if (place.empty()) return;
    if (place != window_.rect()) window_.setRect(place);
    if (doc_ && doc_->lock()->layout.view != place.size()) RequestFormat();
}

void Viewer::PaintViewer(ui::Paint& paint) {
    const DisplaySettings settings = frontEnd().displaySettings();
    paint.ps.fillRect(paint.area, colourOfIndex(settings.colours.background));
    if (!doc_) return;
    Painter(paint.ps, paintDevInfo, doc_->lock()->layout, settings).PaintBandes(paint.area);
    placeControls();
}

bool Viewer::ViewerCommand(const ui::Command& command) {
    if (command.id == IDM_CONFIGURE_COLORS) {
        if (const auto colours = ColorsDialog(window_, frontEnd().displaySettings().colours))
            host_.setColours(*colours);
        window_.invalidate();
    } else if (command.id == IDM_CONFIGURE_FONTS) {
        FontNames names;
        if (!FontsDialog(window_, names)) return true;
        host_.setFontNames(names);
        BuildDeviceFontLists(paintDevInfo);
        if (doc_) RequestFormat();
    } else if (const FormField* field = controls_.FindFieldByControlId(command.id)) {
        if (field->kind == FieldKind::Submit) SubmitForm(field->form, {field});
        if (field->kind == FieldKind::Reset) controls_.ResetForm(field->form);
    } else {
        return false;
    }
    return true;
}

}  // namespace render
