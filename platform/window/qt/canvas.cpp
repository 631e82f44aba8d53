#include <QCoreApplication>
#include <QPaintEvent>
#include <QScopedValueRollback>

#include "platform/window/qt/input.h"
#include "platform/window/qt/view.h"

namespace ui {
namespace impl {
namespace {

class WindowDevice : public gfx::Device {
public:
    WindowDevice(Window window, std::optional<QRect> clip) : window_(window), clip_(clip) {}

    gfx::DeviceCaps caps() const override { return gfx::screenCaps(); }

    void paint(const std::function<void(QPainter&, int)>& draw) override {
        query<Canvas>(window_, [&](Canvas& canvas) {
            canvas.draw(clip_, draw);
            return true;
        });
    }

private:
    Window window_;
    std::optional<QRect> clip_;
};

}  // namespace

class Canvas::Widget : public QWidget {
public:
    Widget(Canvas& canvas, QWidget* parent, Qt::WindowFlags type) : QWidget(parent, type), canvas_(canvas) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setAcceptDrops(has(canvas.style, Style::AcceptsFiles));
    }

    using QWidget::focusNextPrevChild;

private:
    bool event(QEvent* event) override {
        // The procedure may destroy the window, whose widget stays until the procedure has returned.
        if (!canvas_.handle.exists()) return QWidget::event(event);
        if (acceptDrops() && handleDragEvent(canvas_, *event)) return true;
        switch (event->type()) {
            case QEvent::User:
                canvas_.paintScheduled_ = false;
                canvas_.paintInvalidArea();
                return true;
            case QEvent::Paint: canvas_.expose(static_cast<QPaintEvent*>(event)->rect()); return true;
            case QEvent::Close:
                event->ignore();
                canvas_.handle.post(WM_CLOSE);
                return true;
            case QEvent::Move:
            case QEvent::Resize:
                canvas_.noteGeometry();
                if (isWindow() && event->spontaneous()) canvas_.userPlaced();
                break;
            case QEvent::Show: canvas_.schedulePaint(); break;
            case QEvent::WindowStateChange: canvas_.stateChanged(); break;
            case QEvent::LayoutRequest: canvas_.layoutWanted(); break;
            case QEvent::Wheel: turnWheel(canvas_, static_cast<QWheelEvent&>(*event)); return true;
            default: break;
        }
        return QWidget::event(event);
    }

    Canvas& canvas_;
};

void Canvas::create(WindowProc procedure, Qt::WindowFlags type) {
    const auto above = findAs<View>(parent);
    auto* widget = above ? new Widget(*this, nullptr, {}) : new Widget(*this, topWidgetOf(owner()), type);
    if (above) {
        widget->resize(0, 0);
        above->adopt(widget);
        widget->hide();
    }
    attach(widget, std::move(procedure));
}

void Canvas::setText(const QString& text) {
    text_ = text;
    // Qt would take "[*]" for its own placeholder.
    if (widget()->isWindow()) widget()->setWindowTitle(QString(text).replace(u"[*]"_qs, u"[*][*]"_qs));
}

void Canvas::setBackground(QColor colour) {
    if (std::exchange(background_, colour) != colour) invalidate(widget()->rect());
}

gfx::PresentationSpace Canvas::presentationSpace(std::optional<QRect> clip) const {
    gfx::PresentationSpace ps(std::make_shared<WindowDevice>(handle, clip));
    ps.setColour(foreground_.rgb() & RGB_MASK);
    return ps;
}

void Canvas::fitBacking() {
    const qreal scale = widget()->devicePixelRatio();
    const QSize dots = widget()->size() * scale;
    if (backing_.size() == dots) return;
    QImage fitted(dots, QImage::Format_RGB32);
    fitted.setDevicePixelRatio(scale);
    fitted.fill(background_);
    if (!fitted.isNull() && !backing_.isNull()) QPainter(&fitted).drawImage(QPoint(), backing_);
    backing_ = std::move(fitted);
}

void Canvas::draw(std::optional<QRect> clip, const std::function<void(QPainter&, int)>& draw) {
    fitBacking();
    if (backing_.isNull()) return;
    QPainter painter(&backing_);
    if (clip) painter.setClipRect(*clip);
    draw(painter, widget()->height());
    if (!clip || !painting_) widget()->update(clip.value_or(widget()->rect()));
}

void Canvas::invalidate(const QRect& area) {
    invalid_ |= area & widget()->rect();
    schedulePaint();
}

// WM_PAINT comes from an event of its own and not from Qt's paint event, in which a procedure could neither move
// windows nor open a box.
void Canvas::schedulePaint() {
    if (invalid_.isEmpty() || std::exchange(paintScheduled_, true)) return;
    QCoreApplication::postEvent(widget(), new QEvent(QEvent::User));
}

void Canvas::paintInvalidArea() {
    if (painting_ || invalid_.isEmpty() || !widget()->isVisible() || !widget()->updatesEnabled()) return;
    const QRect area = std::exchange(invalid_, {}) & widget()->rect();
    {
        const QScopedValueRollback guard(painting_, true);
        if (!backing_.isNull()) draw(area, [&](QPainter& painter, int) { painter.fillRect(area, background_); });
        dispatch({WM_PAINT, {presentationSpace(area), gfx::flipped(area, widget()->height())}});
    }
    widget()->update(area);
    schedulePaint();
}

void Canvas::expose(const QRect& area) {
    QPainter painter(widget());
    if (overlay) return overlay(painter, area);
    if (backing_.isNull()) return painter.fillRect(area, background_);
    fitBacking();
    painter.drawImage(QPoint(), backing_);
}

void Canvas::resized() {
    invalid_ = {};
    invalidate(widget()->rect());
}

void Canvas::scroll(QPoint by) {
    const QRect whole = widget()->rect();
    if (!backing_.isNull()) {
        const QImage before = backing_;
        draw({}, [&](QPainter& painter, int) { painter.drawImage(by, before); });
    }
    for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) child->move(child->pos() + by);
    }
    invalid_ = invalid_.translated(by) & whole;
    // At a fractional display scale the picture cannot move by whole dots, and would smear.
    const qreal scale = widget()->devicePixelRatio();
    const QRegion kept = scale == qRound(scale) ? whole.translated(by) : QRect();
    invalidate((QRegion(whole) - kept).boundingRect());
}

void Canvas::moveFocus(bool forward) {
    static_cast<Widget*>(widget())->focusNextPrevChild(forward);
}

}  // namespace impl

using namespace impl;

Window createWindow(const WindowSpec& definition, WindowProc procedure) {
    ensureToolkit();
    return onToolkit([&] {
        if (definition.parent && !findAs<View>(definition.parent)) return Window();
        const auto canvas =
            std::make_shared<Canvas>(definition.parent, definition.id, definition.style, definition.className);
        canvas->create(std::move(procedure));
        canvas->setText(gfx::toQt(definition.text));
        canvas->dispatch(WM_CREATE);
        if (!definition.rect.empty()) canvas->handle.setRect(definition.rect);
        if (!has(definition.style, Style::Hidden)) canvas->handle.show();
        return canvas->handle;
    });
}

gfx::PresentationSpace Window::presentationSpace() const {
    return gfx::PresentationSpace(std::make_shared<WindowDevice>(*this, std::nullopt));
}

void Window::invalidate() const {
    assign<Canvas>(*this, [](Canvas& canvas) { canvas.invalidate(canvas.widget()->rect()); });
}

void Window::invalidate(const Rect& area) const {
    change<Canvas>(*this, [=](Canvas& canvas) {
        if (!area.empty()) canvas.invalidate(gfx::flipped(area, canvas.widget()->height()));
    });
}

void Window::update() const {
    change<Canvas>(*this, [](Canvas& canvas) {
        canvas.paintInvalidArea();
        canvas.widget()->repaint();
    });
}

void Window::enableUpdates(bool enabled) const {
    change<View>(*this, [=](View& view) {
        if (view.widget()->testAttribute(Qt::WA_ForceUpdatesDisabled) != enabled) return;
        view.widget()->setUpdatesEnabled(enabled);
        if (!enabled) return;
        view.handle.invalidate();
        for (const QWidget* part : view.widget()->findChildren<QWidget*>()) {
            const auto inner = viewAround(part);
            if (inner && inner->widget() == part) inner->handle.invalidate();
        }
    });
}

void Window::scroll(int dx, int dy) const {
    change<Canvas>(*this, [=](Canvas& canvas) { canvas.scroll({dx, -dy}); });
}

}  // namespace ui
