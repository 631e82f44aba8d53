// What stands behind controls. Toolkit thread only.
#pragma once

#include <QKeyEvent>
#include <QPushButton>

#include "platform/window/controls.h"
#include "platform/window/qt/view.h"

namespace ui::impl {

class ControlView : public View {
public:
    ControlView(Window parent, const Item& item, bool inDialog)
        : View(parent, item.id, item.style), inDialog(inDialog) {}

    virtual QWidget* makeWidget(const Item& item) = 0;

    Reply standardProc(Message& message) override;
    void setForeground(QColor colour) override;
    void setBackground(QColor colour) override;
    void focusMoved(bool gained) override;
    bool takesMouseFrom(const QWidget*) const override { return true; }

    const bool inDialog;

protected:
    void notify(Notice notice) { parent.send(WM_CONTROL, {id, notice}); }
    // Enter has been pressed; tells whether the control had a use for it.
    virtual bool enter(const Key&) { return false; }
    // A text field keeps the letters typed into it, also where it is read-only, as it looks: they press no button of
    // the dialog there.
    virtual bool takesLetters() const { return false; }

    std::optional<Notice> focusGainedNotice;
    std::optional<Notice> focusLostNotice;
};

// Gives a widget class the size that its table asks for.
template <class Base>
class Sized : public Base {
public:
    // The padding is what the widget needs around its text.
    Sized(int chars, int lines, QSize padding = {0, 0}) : chars_(chars), lines_(lines), padding_(padding) {}

    QSize sizeHint() const override { return wanted(Base::sizeHint()); }
    QSize minimumSizeHint() const override { return wanted(Base::minimumSizeHint()); }

    // For wrapped text. A layout asks at the width of the cell, but a control that keeps its width stands narrower in
    // it, and its lines take more height there.
    int heightForWidth(int width) const override {
        const bool keepsWidth = chars_ > 0 && !(this->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag);
        return Base::heightForWidth(std::min({width, this->maximumWidth(), keepsWidth ? ownWidth() : width}));
    }

private:
    QSize wanted(QSize size) const {
        if (chars_ > 0) size.setWidth(ownWidth());
        if (lines_ > 0) {
            size.setHeight(lines_ * this->fontMetrics().lineSpacing() + padding_.height());
        } else if (chars_ > 0 && this->hasHeightForWidth()) {
            // Wrapped text asks for the lines that it takes at its own width, not at the one it would like: else a
            // window that is sized from the hints cuts it off.
            size.setHeight(std::max(size.height(), heightForWidth(size.width())));
        }
        return size;
    }

    int ownWidth() const { return chars_ * this->fontMetrics().horizontalAdvance(u'0') + padding_.width(); }

    int chars_;
    int lines_;
    QSize padding_;
};

inline int orDefault(int value, int fallback) {
    return value > 0 ? value : fallback;
}

Qt::Alignment alignmentOf(Style style);
// Short fields keep their width; long ones, and those with Style::Grow, take what there is.
QSizePolicy::Policy widthPolicy(const Item& item);

// Each gives null for the kinds of the other files.
std::shared_ptr<ControlView> makeButtonOrStatic(Window parent, const Item& item, bool inDialog);
std::shared_ptr<ControlView> makeFieldOrList(Window parent, const Item& item, bool inDialog);
std::shared_ptr<ControlView> makeGauge(Window parent, const Item& item, bool inDialog);

// Makes the window for one item of a table, its widget inside `container`.
std::shared_ptr<View> buildControl(Window parent, QWidget& container, const Item& item, bool inDialog);
// Fills a dialog's widget from its table.
void buildDialog(Canvas& dialog, const Item& table);
bool isNotebook(Window window);
// The first of the window's controls that is shown, enabled and passes the test, or null.
QWidget* findControl(Window window, const std::function<bool(QWidget*)>& test);
// The button that Enter presses in a dialog: its own, or that of the dialog that embeds it.
QPushButton* defaultButtonFor(Window dialog);

}  // namespace ui::impl
