// The viewer's state and handlers; private to render/viewer. All of it runs on the main thread, which alone decides
// when a format pass starts and what follows it. The formatter worker only carries out a FormatJob.
#pragma once

#include "render/device/device.h"
#include "render/forms/form_controls.h"
#include "render/forms/submission.h"
#include "render/viewer/scroll_axis.h"
#include "render/viewer/viewer.h"

namespace render {

struct FormatJob {
    DocPtr doc;
    DevInfo formatDevInfo;
    std::atomic<bool> formatAbort = false;

    void abort();
};

// What other threads can see of the viewer.
void publishShownDoc(DocPtr doc);
void publishFormatJob(std::shared_ptr<FormatJob> job);

// The pel of the document under a pel of the window.
inline Point toDocument(Point inView, const Layout& layout) {
    return {layout.scroll.x + inView.x, layout.scroll.y + layout.view.height - 1 - inView.y};
}

class Viewer {
public:
    Viewer(ui::Window window, ViewerHost& host, ViewerLoader& loader);

    ui::Reply handle(ui::Message& message);
    void ScrollToComp(const Comp& comp);

private:
    enum class PointerState { Arrow, Busy, Link };

    // Loading and showing: viewer_window.cpp
    void loadUrl(LoadOrder order);
    void viewSource();
    void printDoc();
    void retryLater(const ui::Message& message);
    void shutDown();
    void showDoc(DocPtr doc);
    void ShowReadyImages(const std::vector<ImageRC>& chain);
    void workDone(WorkDone code);
    void allLoadsDone();
    void settle();
    void SetBusy(bool startAnimation);
    void SetIdle();
    void showTitle(std::string_view untitled);
    void RequestFormat();
    void formatDone();
    void showLayout();
    void ResizeView();
    void PaintViewer(ui::Paint& paint);
    bool ViewerCommand(const ui::Command& command);

    // The mouse, the keyboard, scrolling and forms: viewer_input.cpp
    void mouseMove(Point at);
    bool ShowLinkStatus(Point at);
    void ClickDoc(Point at);
    void setPointer(PointerState state);
    void ViewerKey(const ui::Key& key);
    void FocusNextControl(bool forward);
    void ViewerControl(const ui::Control& control);
    void submitByKey();
    void SubmitForm(const FormInfo* form, const Pressed& pressed);
    void JumpToAnchor(const std::string& name);
    void ScrollVertical(const ui::Scroll& scroll);
    void ScrollHorizontal(const ui::Scroll& scroll);
    void scrollTo(Point position);
    void SetScrollBars();
    void ResetScrollThumbs();
    void placeControls();

    ui::Window window_;
    ViewerHost& host_;
    ViewerLoader& loader_;
    DevInfo paintDevInfo;
    FormControls controls_;
    DocPtr doc_;

    std::shared_ptr<FormatJob> formatRunning;
    bool formatAgain_ = false;
    bool finishLayoutWhenIdle_ = false;
    std::optional<Point> scrollAfterFormat_;

    std::optional<ui::Message> deferredOrder_;
    PointerState pointerState = PointerState::Arrow;
    std::string statusShown_;
    std::optional<std::string> idleStatus_;  // a report that the end of the load must not wipe out
    bool keepStatus_ = false;                // the next idle state leaves the status line as it is
    bool networkStarted = false;
    bool shuttingDown_ = false;
};

}  // namespace render
