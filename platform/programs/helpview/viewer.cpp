#include "platform/programs/helpview/viewer.h"

#include <algorithm>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/module.h"
#include "platform/kernel/system.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/system.h"

namespace helpview {
namespace {

using namespace ui::layout;

// Apart from the ids that documents give their push buttons.
enum : ui::Id {
    IDM_SERVICES = 0x7E00,
    IDM_CLOSE,
    ID_CONTENTS,
    ID_PANEL,
    ID_VIEWPORT,
    ID_BUTTONS,
    IDC_CONTENTS_TITLE,
    IDC_CONTENTS_LIST,
    IDC_HEADING,
    IDC_PANEL_TEXT,
};

const ui::MenuTable COVER_MENU = {
    {IDM_SERVICES,
     "~Services",
     {{help::IDM_VIEWER_CONTENTS, "~Contents\tF5"}, ui::MENU_SEPARATOR, {IDM_CLOSE, "~Close\tF3"}}},
};
constexpr ui::Accelerator COVER_KEYS[] = {{"F5", help::IDM_VIEWER_CONTENTS}, {"F3", IDM_CLOSE}};

constexpr ui::Size COVER_SIZE{760, 560};
constexpr int MARGIN = 6;
constexpr double VIEWPORT_SHARE = 0.45;

ui::Rect scaled(const ui::Size& whole, double left, double bottom, double width, double height) {
    return ui::Rect::at({int(whole.width * left), int(whole.height * bottom)},
                        {int(whole.width * width), int(whole.height * height)});
}

}  // namespace

DocumentView::DocumentView(Document document, std::function<void()> closed)
    : document_(std::move(document)), closed_(std::move(closed)) {}

// --- The chain of object-communication windows

ui::Window DocumentView::setObjectCommunicationWindow(ui::Window window) {
    const ui::Window previous = currentObjectCommunicationWindow();
    if (!window) {
        chain_.clear();
    } else if (const auto found = std::ranges::find(chain_, window); found != chain_.end()) {
        // A window that is set again takes back its place, and those set after it leave.
        chain_.erase(found + 1, chain_.end());
    } else {
        chain_.push_back(window);
    }
    return previous;
}

// The chain forgets windows that are gone, since not every window of it says when it goes.
ui::Window DocumentView::currentObjectCommunicationWindow() {
    std::erase_if(chain_, [](ui::Window window) { return !window.exists(); });
    return chain_.empty() ? ui::Window() : chain_.back();
}

bool DocumentView::notifyChain(help::NotifyCode code, ui::Id control, ui::Window window) {
    currentObjectCommunicationWindow();
    bool answered = false;
    const std::vector<ui::Window> chain = chain_;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (!at->exists()) continue;
        answered |= at->send(help::HM_NOTIFY, {code, control, window}) == 1;
    }
    return answered;
}

// What the client, the viewport areas and the help instance answer alike.
std::optional<ui::Reply> DocumentView::answer(ui::Message& message) {
    switch (message.id) {
        case help::HM_SET_OBJCOM_WINDOW:
            return setObjectCommunicationWindow(message.get(help::HM_SET_OBJCOM_WINDOW)).handle();
        case help::HM_QUERY:
            switch (message.get(help::HM_QUERY)) {
                case help::HMQW_OBJCOM_WINDOW: return currentObjectCommunicationWindow().handle();
                case help::HMQW_INSTANCE: return instance_.handle();
            }
            return 0;
        case help::HM_DISPLAY_HELP:
            return showPanel(message.get(help::HM_DISPLAY_HELP)) ? 0
                                                                 : static_cast<ui::Reply>(help::Error::PanelNotFound);
        default: return std::nullopt;
    }
}

// --- Opening and closing

void DocumentView::openViewport(const ViewportSpec& definition, help::Viewport& viewport) {
    const auto module = kernel::Module::load(definition.module);
    auto* entry = module ? module->entry<help::ViewportEntry>(definition.entry) : nullptr;
    if (!entry) {
        kernel::printError("helpview: %s has no entry %s.\n", definition.module, definition.entry);
        return;
    }
    if (const int result = entry(&viewport, definition.objectInformation.c_str()); result != 0) {
        kernel::printError("helpview: the viewport of %s ended with %d.\n", definition.module, result);
    }
    if (definition.inform && viewport.viewport) {
        const ui::Window client = viewport.viewport.item(ui::FID_CLIENT);
        (client ? client : viewport.viewport).send(help::HM_INFORM, *definition.inform);
    }
}

void DocumentView::open() {
    open_ = true;
    instance_ = ui::createObjectWindow("HelpInstance", [this](ui::Window window, ui::Message& message) {
        return answer(message).value_or(ui::defaultProc(window, message));
    });
    cover_ = ui::createFrame({.title = document_.title,
                              .className = "CoverPage",
                              .menu = COVER_MENU,
                              .accelerators = COVER_KEYS,
                              .size = COVER_SIZE},
                             [this](ui::Window client, ui::Message& message) { return clientProc(client, message); });
    client_ = cover_.client();

    createContents();
    createPanelArea();

    // The control object comes before the cover page shows.
    if (document_.control) {
        controlViewport_ = {.parent = client_, .owner = cover_};
        openViewport(*document_.control, controlViewport_);
    }

    cover_.centreOnScreen();
    notifyChain(help::HMNOTIFY_OPEN_COVERPAGE, 0, cover_);
    cover_.setRect(cover_.rect());
    cover_.show();
    openContents();
    if (!panel_) showPanel(document_.panels.front().number);
    cover_.activate();
}

void DocumentView::createContents() {
    contents_ =
        ui::createWindow({.parent = client_, .id = ID_CONTENTS, .className = "Contents", .style = ui::Style::Hidden},
                         [this](ui::Window window, ui::Message& message) { return contentsProc(window, message); });
    ui::createControl(contents_, text(IDC_CONTENTS_TITLE, "Contents").with(ui::Style::Bold));
    const ui::List list(ui::createControl(contents_, ui::layout::list(IDC_CONTENTS_LIST)));
    for (const auto& panel : document_.panels) list.append(panel.title);
}

void DocumentView::createPanelArea() {
    panelArea_ =
        ui::createWindow({.parent = client_, .id = ID_PANEL, .className = "Panel"},
                         [this](ui::Window window, ui::Message& message) { return panelProc(window, message); });
    ui::createControl(panelArea_, text(IDC_HEADING).with(ui::Style::Bold));
    ui::createControl(panelArea_, editor(IDC_PANEL_TEXT).with(ui::Style::ReadOnly | ui::Style::WordWrap));
}

void DocumentView::closePanel() {
    panelViewport_.viewport.destroy();
    panelViewport_ = {};
    viewportArea_.destroy();
    viewportArea_ = {};
    buttonBar_.destroy();
    buttonBar_ = {};
    panel_ = nullptr;
}

void DocumentView::close() {
    if (!std::exchange(open_, false)) return;
    closePanel();
    controlViewport_.viewport.destroy();
    controlViewport_ = {};
    cover_.destroy();
    instance_.destroy();
    if (closed_) closed_();
}

// --- Contents and panels

void DocumentView::openContents() {
    if (notifyChain(help::HMNOTIFY_OPEN_TOC, 0, contents_)) return;
    contentsShown_ = true;
    contents_.show();
    arrange();
}

bool DocumentView::showPanel(help::Panel number) {
    const DocumentPanel* panel = document_.panel(number);
    if (!panel) {
        ui::messageBox(cover_, {.text = kernel::format("This document has no panel %d.", number),
                                .caption = document_.title,
                                .icon = ui::Icon::Warning});
        return false;
    }
    closePanel();
    panel_ = panel;
    panelArea_.item(IDC_HEADING).setText(panel->title);
    panelArea_.item(IDC_PANEL_TEXT).setText(panel->text);
    if (!panel->buttons.empty()) {
        ui::layout::Items buttons;
        for (const auto& button : panel->buttons) buttons.push_back(ui::layout::button(button.id, button.label));
        buttonBar_ =
            ui::embedDialog(panelArea_, bar(ID_BUTTONS, std::move(buttons)),
                            [this](ui::Window bar, ui::Message& message) { return buttonBarProc(bar, message); });
    }
    const auto index = std::ranges::find(document_.panels, number, &DocumentPanel::number) - document_.panels.begin();
    ui::List(contents_, IDC_CONTENTS_LIST).select(static_cast<int>(index));
    if (panel->viewport) {
        viewportArea_ =
            ui::createWindow({.parent = panelArea_, .id = ID_VIEWPORT, .className = "Viewport"},
                             [this](ui::Window area, ui::Message& message) { return viewportAreaProc(area, message); });
        arrangePanel();
        panelViewport_ = {.parent = viewportArea_, .owner = cover_};
        openViewport(*panel->viewport, panelViewport_);
    }
    arrangePanel();
    return true;
}

// The contents keep their share of the client; the panel takes the wider side beside them.
void DocumentView::arrange() {
    const ui::Size whole = client_.size();
    if (whole.width <= 0 || whole.height <= 0) return;
    ui::Rect panel = client_.bounds();
    if (contentsShown_) {
        contents_.setRect(
            scaled(whole, contentsShare_.left, contentsShare_.bottom, contentsShare_.width, contentsShare_.height));
        const ui::Rect placed = contents_.rect();
        contentsShare_ = {double(placed.left) / whole.width, double(placed.bottom) / whole.height,
                          double(placed.width()) / whole.width, double(placed.height()) / whole.height};
        const int leftRoom = placed.left;
        const int rightRoom = whole.width - placed.right;
        panel = rightRoom >= leftRoom ? ui::Rect{placed.right, 0, whole.width, whole.height}
                                      : ui::Rect{0, 0, placed.left, whole.height};
    }
    panelArea_.setRect(panel);
}

void DocumentView::arrangePanel() {
    const ui::Size whole = panelArea_.size();
    const int line = ui::systemMetrics().characterHeight + MARGIN;
    int bottom = MARGIN;
    if (buttonBar_) {
        const ui::Size size = buttonBar_.preferredSize();
        buttonBar_.setRect(ui::Rect::at({MARGIN, bottom}, size));
        bottom += size.height + MARGIN;
    }
    const int top = whole.height - MARGIN;
    panelArea_.item(IDC_HEADING).setRect({MARGIN, top - line, whole.width - MARGIN, top});
    int textBottom = bottom;
    if (viewportArea_) {
        const int height = int((top - line - bottom) * VIEWPORT_SHARE);
        viewportArea_.setRect({MARGIN, bottom, whole.width - MARGIN, bottom + height});
        textBottom += height + MARGIN;
    }
    panelArea_.item(IDC_PANEL_TEXT).setRect({MARGIN, textBottom, whole.width - MARGIN, top - line - MARGIN});
}

void DocumentView::writePanelText() const {
    const std::string file = help::panelTextFile();
    if (!panel_ || file.empty()) return;
    if (!kernel::replaceFile(file, panel_->title + "\n\n" + panel_->text + "\n")) {
        kernel::printError("helpview: the text of the panel cannot be written.\n");
    }
}

// --- Procedures

ui::Reply DocumentView::clientProc(ui::Window client, ui::Message& message) {
    if (auto reply = answer(message)) return *reply;
    switch (message.id) {
        case ui::WM_SIZE: arrange(); return 0;
        case ui::WM_COMMAND:
            switch (message.get(ui::WM_COMMAND).id) {
                case help::IDM_VIEWER_CONTENTS: openContents(); return 0;
                case help::IDM_VIEWER_COPY_TO_FILE: writePanelText(); return 0;
                case IDM_CLOSE: close(); return 0;
            }
            return 0;
        case ui::WM_CLOSE: close(); return 0;
        default: return ui::defaultProc(client, message);
    }
}

ui::Reply DocumentView::contentsProc(ui::Window contents, ui::Message& message) {
    switch (message.id) {
        case ui::WM_SIZE: {
            const ui::Size size = contents.size();
            const int line = ui::systemMetrics().characterHeight + MARGIN;
            contents.item(IDC_CONTENTS_TITLE)
                .setRect({MARGIN, size.height - line, size.width - MARGIN, size.height - 2});
            contents.item(IDC_CONTENTS_LIST).setRect({MARGIN, MARGIN, size.width - MARGIN, size.height - line});
            return 0;
        }
        case ui::WM_CONTROL: {
            const ui::Control control = message.get(ui::WM_CONTROL);
            if (control.id != IDC_CONTENTS_LIST || (control.notice != ui::LN_SELECT && control.notice != ui::LN_ENTER))
                return 0;
            const int chosen = ui::List(contents, IDC_CONTENTS_LIST).selection();
            if (chosen >= 0 && size_t(chosen) < document_.panels.size()) showPanel(document_.panels[chosen].number);
            return 0;
        }
        default: return ui::defaultProc(contents, message);
    }
}

ui::Reply DocumentView::panelProc(ui::Window panel, ui::Message& message) {
    if (message.id == ui::WM_SIZE) {
        arrangePanel();
        return 0;
    }
    return ui::defaultProc(panel, message);
}

// The document's push buttons: the control objects of the chain act on them.
ui::Reply DocumentView::buttonBarProc(ui::Window bar, ui::Message& message) {
    if (message.id != ui::WM_COMMAND) return ui::defaultProc(bar, message);
    const ui::Id pressed = message.get(ui::WM_COMMAND).id;
    if (const ui::Window button = bar.item(pressed)) notifyChain(help::HMNOTIFY_CONTROL_SELECTED, pressed, button);
    return 0;
}

ui::Reply DocumentView::viewportAreaProc(ui::Window area, ui::Message& message) {
    if (auto reply = answer(message)) return *reply;
    if (message.id == ui::WM_SIZE && panelViewport_.viewport) panelViewport_.viewport.setRect(area.bounds());
    return ui::defaultProc(area, message);
}

}  // namespace helpview
