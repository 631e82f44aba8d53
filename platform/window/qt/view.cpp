#include "platform/window/qt/view.h"

#include <QApplication>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>

#include "platform/window/menu.h"
#include "platform/window/system.h"

namespace ui {
namespace impl {
namespace {

constexpr char HANDLE_PROPERTY[] = "window";

QCursor toCursor(const Pointer& pointer) {
    if (pointer.picture) {
        const QPoint hotSpot = gfx::flipped(pointer.hotSpot, pointer.picture.height());
        const qreal scale = qApp->devicePixelRatio();
        const QPixmap picture = toPixmap(pointer.picture);
        const auto mode = picture.devicePixelRatio() > scale ? Qt::SmoothTransformation : Qt::FastTransformation;
        QPixmap fitted = picture.scaled(toQSize(pointer.picture.size()) * scale, Qt::IgnoreAspectRatio, mode);
        fitted.setDevicePixelRatio(scale);
        return QCursor(fitted, hotSpot.x(), hotSpot.y());
    }
    switch (pointer.shape) {
        case SystemPointer::Wait: return Qt::WaitCursor;
        case SystemPointer::Illegal: return Qt::ForbiddenCursor;
        case SystemPointer::Text: return Qt::IBeamCursor;
        case SystemPointer::Hand: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

// Layouts of hidden windows are only worked out on demand.
void settleLayouts(const QWidget* widget) {
    if (!widget->isWindow()) settleLayouts(widget->parentWidget());
    if (widget->layout()) widget->layout()->activate();
}

}  // namespace

void View::attach(QWidget* widget, WindowProc procedure) {
    widget_ = widget;
    widget->setProperty(HANDLE_PROPERTY, qlonglong(handle.handle()));
    if (has(style, Style::Disabled)) widget->setEnabled(false);
    enrol(std::move(procedure));
}

void View::release() {
    if (!widget_) return;
    if (QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
    widget_->hide();
    bury(std::shared_ptr<void>(nullptr, [self = shared_from_this(), widget = widget_](void*) { delete widget; }));
    wakeLoop();
}

void View::setFocus() {
    widget_->setFocus();
}

void View::setVisible(bool visible) {
    widget_->setVisible(visible);
}

int View::parentHeight() const {
    const auto above = findAs<View>(parent);
    return above ? above->widget()->height() : desktop().height();
}

Rect View::rect() const {
    settleLayouts(widget_);
    const auto above = findAs<View>(parent);
    if (!above) return gfx::flipped(widget_->geometry(), parentHeight());
    return gfx::flipped(QRect(widget_->mapTo(above->widget(), QPoint()), widget_->size()), parentHeight());
}

Point View::screenCorner() const {
    const Point corner = rect().corner();
    const auto above = findAs<View>(parent);
    if (!above) return corner;
    const Point origin = above->screenCorner();
    return {origin.x + corner.x, origin.y + corner.y};
}

void View::place(Rect wanted, bool positioned) {
    if (!adjusting_) {
        const QScopedValueRollback guard(adjusting_, true);
        Message adjust(WM_ADJUSTWINDOWPOS, wanted);
        dispatch(adjust);
        positioned |= adjust.get(WM_ADJUSTWINDOWPOS) != wanted;
        wanted = adjust.get(WM_ADJUSTWINDOWPOS);
    }
    // A program that sets a place, as one restored from its settings, gets a place that fits.
    if (positioned) wanted = fitted(wanted);
    QRect target = gfx::flipped(wanted, parentHeight());
    target.setSize(target.size().expandedTo({0, 0}));
    if (widget_->isWindow() && !positioned && !widget_->isVisible() && !widget_->testAttribute(Qt::WA_Moved)) {
        widget_->resize(target.size());
    } else {
        widget_->setGeometry(target);
    }
    noteGeometry();
}

void View::userPlaced() {
    if (adjusting_ || widget_->windowState() & ~Qt::WindowActive) return;
    const QScopedValueRollback guard(adjusting_, true);
    const Rect actual = rect();
    Message adjust(WM_ADJUSTWINDOWPOS, actual);
    dispatch(adjust);
    if (adjust.get(WM_ADJUSTWINDOWPOS) != actual) place(adjust.get(WM_ADJUSTWINDOWPOS));
}

void View::noteGeometry() {
    const Resize change{knownSize_, sizeOf(widget_->size())};
    const QPoint position = widget_->geometry().topLeft();
    const bool hasMoved = std::exchange(knownPosition_, position) != position;
    knownSize_ = change.to;
    if (change.from != change.to) {
        resized();
        dispatch({WM_SIZE, change});
    }
    if (hasMoved) moved();
}

std::shared_ptr<View> viewAround(const QWidget* widget) {
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const QVariant handle = widget->property(HANDLE_PROPERTY);
        if (handle.isValid()) return findAs<View>(Window(handle.toLongLong()));
    }
    return nullptr;
}

QWidget* topWidgetOf(Window window) {
    const auto view = findAs<View>(window);
    return view ? view->widget()->window() : nullptr;
}

QRect desktop() {
    return QGuiApplication::primaryScreen()->virtualGeometry();
}

QPixmap toPixmap(const gfx::Bitmap& bitmap) {
    return bitmap ? QPixmap::fromImage(gfx::wholeImage(bitmap)) : QPixmap();
}

QIcon toIcon(const gfx::Bitmap& bitmap) {
    if (!bitmap) return {};
    // Qt shrinks icons but never enlarges them, so a picture of single pels also comes at twice its size.
    QPixmap picture = toPixmap(bitmap);
    const bool drawn = picture.devicePixelRatio() > 1;
    picture.setDevicePixelRatio(1);
    QIcon icon(picture);
    if (!drawn) icon.addPixmap(picture.scaled(picture.size() * 2));
    return icon;
}

QString withMnemonic(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'~') {
            result += text[i] == u'&' ? QStringLiteral("&&") : QString(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'~') {
            result += text[++i];
        } else {
            result += u'&';
        }
    }
    return result;
}

QString withoutMnemonic(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace impl

using namespace impl;

std::string literal(std::string_view text) {
    std::string result;
    for (char c : text) result.append(c == '~' ? 2 : 1, c);
    return result;
}

std::string Window::text() const {
    return gfx::fromQt(query<View>(*this, &View::text));
}

void Window::setText(std::string_view text) const {
    assign<View>(*this, [text = gfx::toQt(text)](View& view) { view.setText(text); });
}

void Window::show(bool visible) const {
    change<View>(*this, [=](View& view) { view.setVisible(visible); });
}

bool Window::isVisible() const {
    return query<View>(*this, [](View& view) { return view.widget()->isVisible(); });
}

void Window::enable(bool enabled) const {
    assign<View>(*this, [=](View& view) { view.widget()->setEnabled(enabled); });
}

bool Window::isEnabled() const {
    return query<View>(*this, [](View& view) { return !view.widget()->testAttribute(Qt::WA_ForceDisabled); });
}

void Window::setFocus() const {
    change<View>(*this, &View::setFocus);
}

void Window::activate() const {
    change<View>(*this, [](View& view) {
        QWidget* top = view.widget()->window();
        if (top->isMinimized()) top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        top->raise();
        top->activateWindow();
    });
}

bool Window::isActive() const {
    return query<View>(*this, [](View& view) { return view.widget()->isActiveWindow(); });
}

void Window::raise() const {
    change<View>(*this, [](View& view) { view.widget()->raise(); });
}

void Window::lower() const {
    change<View>(*this, [](View& view) { view.widget()->lower(); });
}

void Window::setPointer(const Pointer& pointer) const {
    assign<View>(*this, [=](View& view) { view.widget()->setCursor(toCursor(pointer)); });
}

void Window::captureMouse(bool capture) const {
    change<View>(*this, [=](View& view) {
        if (!capture) return view.widget()->releaseMouse();
        if (view.widget()->isVisible()) view.widget()->grabMouse();
    });
}

void Window::setForeground(gfx::Colour colour) const {
    assign<View>(*this, [=](View& view) { view.setForeground(colour); });
}

void Window::setBackground(gfx::Colour colour) const {
    assign<View>(*this, [=](View& view) { view.setBackground(colour); });
}

void Window::setBorderColour(std::optional<gfx::Colour> colour) const {
    assign<View>(*this, [=](View& view) {
        const QString rule = QStringLiteral("* { border: 2px solid %1; }");
        view.widget()->setStyleSheet(colour ? rule.arg(QColor(*colour).name()) : QString());
    });
}

void Window::setFont(std::string_view name) const {
    assign<View>(
        *this, [definition = gfx::parseFontName(name)](View& view) { view.widget()->setFont(gfx::toQt(definition)); });
}

void Window::setIcon(const gfx::Bitmap& icon) const {
    assign<View>(*this, [=](View& view) { view.widget()->setWindowIcon(toIcon(icon)); });
}

Rect Window::rect() const {
    return query<View>(*this, &View::rect);
}

Rect Window::screenRect() const {
    return query<View>(*this, [](View& view) { return Rect::at(view.screenCorner(), view.rect().size()); });
}

Size Window::preferredSize() const {
    return query<View>(
        *this, [](View& view) { return sizeOf(view.widget()->sizeHint().expandedTo(view.widget()->minimumSize())); });
}

void Window::setRect(const Rect& rect) const {
    assign<View>(*this, [=](View& view) { view.place(rect); });
}

void Window::move(Point corner) const {
    assign<View>(*this, [=](View& view) { view.place(Rect::at(corner, view.rect().size())); });
}

void Window::resize(Size size) const {
    assign<View>(*this, [=](View& view) { view.place(Rect::at(view.rect().corner(), size), false); });
}

void Window::centreOn(Window other) const {
    change<View>(*this, [=](View& view) {
        // An embedded dialog stays where its parent has put it.
        if (view.parent) return;
        const Rect screen = gfx::flipped(QGuiApplication::primaryScreen()->geometry(), desktop().height());
        const Point centre = (findAs<View>(other) ? other.screenRect() : screen).centre();
        const Size size = view.rect().size();
        // Beside an owner near an edge it stays on the screen, its title bar first. A window that is shown has the
        // window manager's frame, which need not be as tall as the style's title bar.
        const QWidget& widget = *view.widget();
        const bool framed = widget.isVisible() && widget.frameGeometry() != widget.geometry();
        const int titleBar =
            framed ? widget.geometry().top() - widget.frameGeometry().top() : systemMetrics().titleBarHeight;
        const int lowerFrame = framed ? widget.frameGeometry().bottom() - widget.geometry().bottom() : 0;
        const int highest = screen.top - titleBar - size.height;
        const Point corner{
            std::clamp(centre.x - size.width / 2, screen.left, std::max(screen.left, screen.right - size.width)),
            std::min(std::max(centre.y - size.height / 2, screen.bottom + lowerFrame), highest)};
        view.place(Rect::at(corner, size));
    });
}

Point Window::toScreen(Point point) const {
    const Point origin = screenRect().corner();
    return {point.x + origin.x, point.y + origin.y};
}

Point Window::fromScreen(Point point) const {
    const Point origin = screenRect().corner();
    return {point.x - origin.x, point.y - origin.y};
}

}  // namespace ui
