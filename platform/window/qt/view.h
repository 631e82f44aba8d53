// Windows that have a widget. Toolkit thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/graphics/device.h"
#include "platform/window/qt/toolkit.h"

namespace ui::impl {

class View : public Node {
public:
    View(Window parent, Id id, Style style, std::string className = {})
        : Node(parent, id, std::move(className)), style(style) {}

    // Makes the handle valid. The widget is deleted when the window has been destroyed.
    void attach(QWidget* widget, WindowProc procedure);
    QWidget* widget() const { return widget_; }

    virtual QString text() const { return {}; }
    virtual void setText(const QString&) {}
    virtual void setForeground(QColor) {}
    virtual void setBackground(QColor) {}
    virtual void setFocus();
    virtual void setVisible(bool visible);
    // Makes a new child window's widget a child of this one's.
    virtual void adopt(QWidget* child) { child->setParent(widget_); }
    // The user has moved the focus here, or away.
    virtual void focusMoved(bool /*gained*/) {}
    virtual bool takesMouseFrom(const QWidget* /*part*/) const { return false; }

    Rect rect() const;
    Point screenCorner() const;
    // With `positioned` false, a window on the desktop that was never placed is left to the window manager.
    void place(Rect wanted, bool positioned = true);
    // Where a window goes that asked for `wanted`.
    virtual Rect fitted(Rect wanted) const { return wanted; }
    // Tells the procedure of a change of size or position that it has not heard of yet.
    void noteGeometry();
    void userPlaced();

    const Style style;

protected:
    virtual void resized() {}
    virtual void moved() {}
    void release() override;

private:
    int parentHeight() const;

    QPointer<QWidget> widget_;
    Size knownSize_;
    QPoint knownPosition_;
    bool adjusting_ = false;
};

// A window with a backing picture: plain windows, frames and dialogs.
class Canvas : public View {
public:
    using View::View;

    // Makes the widget: a child of the parent's, or a window of the given type on the desktop.
    void create(WindowProc procedure, Qt::WindowFlags type = Qt::Window);

    QString text() const override { return text_; }
    void setText(const QString& text) override;
    void setForeground(QColor colour) override { foreground_ = colour; }
    void setBackground(QColor colour) override;
    bool takesMouseFrom(const QWidget* part) const override { return part == widget(); }

    gfx::PresentationSpace presentationSpace(std::optional<QRect> clip = {}) const;
    void draw(std::optional<QRect> clip, const std::function<void(QPainter&, int)>& draw);
    void invalidate(const QRect& area);
    void paintInvalidArea();
    void scroll(QPoint by);
    void moveFocus(bool forward);

    // Paints straight to the screen, in place of the backing picture.
    std::function<void(QPainter&, const QRect&)> overlay;

protected:
    void resized() override;
    virtual void stateChanged() {}
    virtual void layoutWanted() {}

private:
    class Widget;

    void fitBacking();
    void schedulePaint();
    void expose(const QRect& area);

    QString text_;
    QColor foreground_ = Qt::black;
    QColor background_ = Qt::white;
    QImage backing_;  // null until something is drawn
    QRect invalid_;
    bool paintScheduled_ = false;
    bool painting_ = false;
};

// The window that a widget is, or is a part of.
std::shared_ptr<View> viewAround(const QWidget* widget);
// The widget of the frame or dialog on the desktop that holds the window, or null.
QWidget* topWidgetOf(Window window);

QRect desktop();
QPixmap toPixmap(const gfx::Bitmap& bitmap);
QIcon toIcon(const gfx::Bitmap& bitmap);
// '~' becomes Qt's '&', and '&' stands for itself.
QString withMnemonic(const QString& text);
QString withoutMnemonic(QString text);

inline Size sizeOf(QSize size) {
    return {size.width(), size.height()};
}
inline QSize toQSize(Size size) {
    return {size.width, size.height};
}

}  // namespace ui::impl
