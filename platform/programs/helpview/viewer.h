// The windows of one information document: a cover page frame, its client, a contents window and a panel area, all
// of which a control object may subclass. The viewer keeps the document's chain of object-communication windows and
// tells it what happens. Everything runs on the toolkit thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/help/viewer.h"
#include "platform/programs/helpview/document.h"
#include "platform/window/frame.h"

namespace helpview {

class DocumentView {
public:
    // `closed` is called once the document's windows are gone.
    DocumentView(Document document, std::function<void()> closed);
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;
    ~DocumentView() { close(); }

    // Starts the control object, then shows the cover page and the contents.
    void open();
    // Closes the viewports first, which saves what they hold.
    void close();

    bool showPanel(help::Panel number);

    ui::Frame cover() const { return cover_; }
    ui::Window contents() const { return contents_; }
    ui::Window helpInstance() const { return instance_; }
    // The push buttons of the panel shown, or none.
    ui::Window buttonBar() const { return buttonBar_; }
    const DocumentPanel* currentPanel() const { return panel_; }
    ui::Window panelViewport() const { return panelViewport_.viewport; }

private:
    ui::Window setObjectCommunicationWindow(ui::Window window);
    ui::Window currentObjectCommunicationWindow();
    // Newest first; true when a window answered 1.
    bool notifyChain(help::NotifyCode code, ui::Id control, ui::Window window);
    std::optional<ui::Reply> answer(ui::Message& message);

    void openViewport(const ViewportSpec& definition, help::Viewport& viewport);
    // The two children of the cover page's client: the list of panels, and the heading and text of one.
    void createContents();
    void createPanelArea();
    void closePanel();
    void openContents();
    void arrange();
    void arrangePanel();
    void writePanelText() const;

    ui::Reply clientProc(ui::Window client, ui::Message& message);
    ui::Reply contentsProc(ui::Window contents, ui::Message& message);
    ui::Reply panelProc(ui::Window panel, ui::Message& message);
    ui::Reply buttonBarProc(ui::Window bar, ui::Message& message);
    ui::Reply viewportAreaProc(ui::Window area, ui::Message& message);

    Document document_;
    std::function<void()> closed_;
    bool open_ = false;

    ui::Window instance_;
    ui::Frame cover_;
    ui::Window client_;
    ui::Window contents_;
    ui::Window panelArea_;
    std::vector<ui::Window> chain_;  // oldest first

    // The contents' place as parts of the client, kept across resizes.
    struct Share {
        double left, bottom, width, height;
    };
    Share contentsShare_{0, 0, 0.32, 1};
    bool contentsShown_ = false;

    const DocumentPanel* panel_ = nullptr;
    ui::Window buttonBar_;
    ui::Window viewportArea_;
    help::Viewport panelViewport_;
    help::Viewport controlViewport_;
};

}  // namespace helpview
