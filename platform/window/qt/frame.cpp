#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "platform/window/qt/frame_view.h"
#include "platform/window/system.h"

namespace ui {
namespace impl {
namespace {

constexpr std::pair<FrameState, Qt::WindowState> STATES[] = {{FrameState::Minimized, Qt::WindowMinimized},
                                                             {FrameState::FullScreen, Qt::WindowFullScreen},
                                                             {FrameState::Maximized, Qt::WindowMaximized},
                                                             {FrameState::Normal, Qt::WindowNoState}};

// Null unless the window is shown whenever its parent is.
QWidget* shownWidget(Window window) {
    const auto view = findAs<View>(window);
    return view && !view->widget()->isHidden() ? view->widget() : nullptr;
}

int thicknessOf(Window scrollBar) {
    return shownWidget(scrollBar) ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
}

}  // namespace

FrameView::FrameView(const FrameSpec& definition) : Canvas(definition.parent, definition.id, Style::None) {
    setOwner(definition.owner);
    for (const Accelerator& accelerator : definition.accelerators) {
        accelerators_.emplace_back(QKeySequence(QString::fromLatin1(accelerator.keys))[0], accelerator.command);
    }
}

void FrameView::build(const FrameSpec& definition, WindowProc clientProcedure) {
    create(defaultProc);
    setText(gfx::toQt(definition.title));
    setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
    widget()->resize(toQSize(definition.size));
    if (definition.icon) handle.setIcon(definition.icon);
    if (!definition.menu.empty()) {
        const auto menu = std::make_shared<MenuView>(handle, FID_MENU, handle);
        auto* bar = new QMenuBar(widget());
        bar->setNativeMenuBar(false);
        menu->attach(bar, defaultProc);
        menu->watch(*bar, FID_MENU);
        for (const MenuItem& item : definition.menu) menu->append(*bar, item);
        bar->show();
    }
    if (definition.scrollBars) {
        createControl(handle, layout::scrollBar(FID_VERTSCROLL));
        createControl(handle, layout::scrollBar(FID_HORZSCROLL).with(Style::Horizontal));
    }
    client_ = createWindow(
        {.parent = handle, .id = FID_CLIENT, .className = definition.className, .style = definition.clientStyle},
        std::move(clientProcedure));
    if (!parent && !widget()->focusWidget()) client_.setFocus();
}

Reply FrameView::standardProc(Message& message) {
    switch (message.id) {
        case WM_CLOSE:
        case WM_COMMAND:
        case WM_INITMENU:
        case WM_MENUSELECT:
        case WM_MINMAXFRAME:
        case WM_MOVE:
        case WM_HSCROLL:
        case WM_VSCROLL: return handle.item(FID_CLIENT).send(message);
        default: return Canvas::standardProc(message);
    }
}

void FrameView::setFocus() {
    client_.setFocus();
}

void FrameView::setVisible(bool visible) {
    if (visible) arrange();
    Canvas::setVisible(visible);
}

bool FrameView::translateAccelerator(const QKeyEvent& event) {
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    const auto found = std::ranges::find(accelerators_, pressed, &std::pair<QKeyCombination, Id>::first);
    if (found == accelerators_.end()) return false;
    const auto menu = findAs<MenuView>(handle.item(FID_MENU));
    if (!menu || menu->allows(found->second)) handle.post(WM_COMMAND, {found->second, Command::Source::Accelerator});
    return true;
}

bool FrameView::enterMenuBar() {
    auto* bar = static_cast<QMenuBar*>(shownWidget(handle.item(FID_MENU)));
    if (!bar) return false;
    const QList<QAction*> titles = bar->actions();
    const auto first = std::ranges::find_if(titles, [](QAction* title) { return title->isEnabled() && title->menu(); });
    if (first != titles.end()) bar->setActiveAction(*first);
    return first != titles.end();
}

int FrameView::menuHeight(int width) const {
    const QWidget* bar = shownWidget(handle.item(FID_MENU));
    return bar ? bar->heightForWidth(width - cornerSize.width) : 0;
}

int FrameView::headHeight(int width) const {
    if (widget()->isFullScreen()) return 0;
    return std::max(menuHeight(width) + toolBarHeight, cornerSize.height);
}

QSize FrameView::barsAround(int width) const {
    return {thicknessOf(handle.item(FID_VERTSCROLL)), headHeight(width) + thicknessOf(handle.item(FID_HORZSCROLL))};
}

Rect FrameView::fitted(Rect wanted) const {
    if (parent || !widget()->isWindow()) return wanted;
    const Rect screen = gfx::flipped(QGuiApplication::primaryScreen()->availableGeometry(), desktop().height());
    const int titleBar = systemMetrics().titleBarHeight;
    const Size size{std::clamp(wanted.width(), 0, screen.width()),
                    std::clamp(wanted.height(), 0, std::max(0, screen.height() - titleBar))};
    const Point corner{
        std::clamp(wanted.left, screen.left, screen.right - size.width),
        std::clamp(wanted.bottom, screen.bottom, std::max(screen.bottom, screen.top - titleBar - size.height))};
    return Rect::at(corner, size);
}

void FrameView::arrange() {
    if (!client_) return;
    const int width = widget()->width();
    const int bodyTop = widget()->height() - headHeight(width);
    // In full screen the head lies above the frame's top edge.
    const int headTop = bodyTop + std::max(menuHeight(width) + toolBarHeight, cornerSize.height);
    const int headRight = width - cornerSize.width;
    const int menuBottom = headTop - menuHeight(width);
    const int bodyRight = width - thicknessOf(handle.item(FID_VERTSCROLL));
    const int bodyBottom = thicknessOf(handle.item(FID_HORZSCROLL));

    const std::pair<Window, Rect> places[] = {
        {handle.item(FID_MENU), {0, menuBottom, headRight, headTop}},
        {toolBar, {0, bodyTop, headRight, menuBottom}},
        {cornerButton, {headRight, bodyTop, width, headTop}},
        {handle.item(FID_VERTSCROLL), {bodyRight, bodyBottom, width, bodyTop}},
        {handle.item(FID_HORZSCROLL), {0, 0, bodyRight, bodyBottom}},
        // Last, since its procedure may resize the frame and so arrange it anew.
        {client_, {0, bodyBottom, bodyRight, bodyTop}},
    };
    for (const auto& [window, rect] : places) {
        if (window.rect() != rect) window.setRect(rect);
    }
}

FrameState FrameView::state() const {
    for (const auto& [ours, theirs] : STATES) {
        if (widget()->windowState().testAnyFlag(theirs)) return ours;
    }
    return FrameState::Normal;
}

void FrameView::resized() {
    Canvas::resized();
    arrange();
}

void FrameView::moved() {
    dispatch(WM_MOVE);
}

void FrameView::stateChanged() {
    if (std::exchange(knownState_, state()) == state()) return;
    dispatch({WM_MINMAXFRAME, state()});
    arrange();
}

}  // namespace impl

using namespace impl;

Frame createFrame(const FrameSpec& definition, WindowProc clientProcedure) {
    ensureToolkit();
    return Frame(onToolkit([&] {
        if (definition.parent && !findAs<View>(definition.parent)) return Window();
        const auto frame = std::make_shared<FrameView>(definition);
        frame->build(definition, std::move(clientProcedure));
        return frame->handle;
    }));
}

Frame frameOf(Window window) {
    while (window && !findAs<FrameView>(window)) window = window.parent();
    return Frame(window);
}

void Frame::setToolBar(Window bar, int height) const {
    change<FrameView>(*this, [=](FrameView& frame) {
        frame.toolBar = bar;
        frame.toolBarHeight = height;
        if (frame.widget()->isVisible()) frame.arrange();
    });
}

void Frame::setCornerButton(Window button, Size size) const {
    change<FrameView>(*this, [=](FrameView& frame) {
        frame.cornerButton = button;
        frame.cornerSize = size;
        if (frame.widget()->isVisible()) frame.arrange();
    });
}

void Frame::setMinimumSize(Size size) const {
    assign<FrameView>(*this, [=](FrameView& frame) { frame.widget()->setMinimumSize(toQSize(size)); });
}

void Frame::setMaximumSize(Size size) const {
    assign<FrameView>(*this, [=](FrameView& frame) { frame.widget()->setMaximumSize(toQSize(size)); });
}

void Frame::setSizeIncrement(Size step, Size base) const {
    assign<FrameView>(*this, [=](FrameView& frame) {
        frame.widget()->setBaseSize(toQSize(base));
        frame.widget()->setSizeIncrement(toQSize(step));
    });
}

Size Frame::sizeForClient(Size client) const {
    return query<FrameView>(*this,
                            [=](FrameView& frame) { return sizeOf(toQSize(client) + frame.barsAround(client.width)); });
}

FrameState Frame::state() const {
    return query<FrameView>(*this, &FrameView::state);
}

void Frame::setState(FrameState state) const {
    change<FrameView>(*this, [=](FrameView& frame) {
        frame.widget()->setWindowState(std::ranges::find(STATES, state, [](auto pair) { return pair.first; })->second);
    });
}

Rect Frame::normalRect() const {
    return query<FrameView>(*this, [](FrameView& frame) {
        const QRect normal = frame.widget()->normalGeometry();
        if (frame.state() == FrameState::Normal || !normal.isValid()) return frame.rect();
        return gfx::flipped(normal, desktop().height());
    });
}

}  // namespace ui
