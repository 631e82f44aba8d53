#include "platform/window/testing.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTabBar>

#include "platform/window/clipboard.h"
#include "platform/window/qt/frame_view.h"
#include "platform/window/qt/input.h"
#include "platform/window/qt/stand_in_user.h"

namespace ui {

testing::User* impl::standInUser = nullptr;

namespace testing {
namespace {

using namespace impl;

constexpr std::chrono::milliseconds POLL_PERIOD{2};
// A message often posts another, and painting takes a round of its own.
constexpr int SETTLING_ROUNDS = 8;

// Does something to the widget of a window that takes input, and lets the consequences happen.
template <class Work>
void act(Window window, Work work) {
    query<View>(window, [&](View& view) {
        if (view.widget()->isEnabled()) work(*view.widget());
        settle();
        return true;
    });
}

void sendKey(QWidget& widget, const Key& key) {
    QApplication::sendEvent(&widget, toKeyEvent(key).get());
}

Key keyFor(char character) {
    if (character == '\n') return {KC_VIRTUALKEY | KC_CHAR, VK_NEWLINE, '\r'};
    return Key::of(character);
}

// Counts the sizes that a view asks of its delegate, and leaves the rest to that delegate.
class CountingDelegate : public QAbstractItemDelegate {
public:
    CountingDelegate(QAbstractItemView& view) : QAbstractItemDelegate(&view), inner_(view.itemDelegate()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        inner_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++asked;
        return inner_->sizeHint(option, index);
    }

    mutable int asked = 0;

private:
    QPointer<QAbstractItemDelegate> inner_;
};

void chooseInList(QListWidget& list, int index) {
    const bool multiple = list.selectionMode() == QAbstractItemView::MultiSelection;
    list.setCurrentRow(index, multiple ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect);
}

}  // namespace

void start() {
    if (toolkitQueue()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initialize("test");
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pumpMessages();
        kernel::sleep(POLL_PERIOD);
    }
    return true;
}

void settle() {
    onToolkitThread([] {
        for (int round = 0; round < SETTLING_ROUNDS; ++round) pumpMessages();
    });
}

void click(Window button) {
    act(button, [](QWidget& widget) {
        if (auto* clicked = qobject_cast<QAbstractButton*>(&widget)) clicked->click();
    });
}

void clickAt(Window window, Point at, int button) {
    act(window, [&](QWidget& widget) {
        const QPoint place = gfx::flipped(at, widget.height());
        // The pointer of a list or a multi-line field lands on the area inside its frame, which handles it.
        auto* scrolled = qobject_cast<QAbstractScrollArea*>(&widget);
        QWidget& target = scrolled ? *scrolled->viewport() : widget;
        const QPoint inTarget = target.mapFrom(&widget, place);
        const Qt::MouseButton which = toQtButton(button);
        for (auto [type, held] :
             {std::pair(QEvent::MouseButtonPress, which), {QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, inTarget, target.mapToGlobal(inTarget), which, held, Qt::NoModifier);
            QApplication::sendEvent(&target, &event);
        }
    });
}

void press(Window window, Key key) {
    act(window, [&](QWidget& widget) { sendKey(widget, key); });
}

void type(Window window, std::string_view text) {
    act(window, [&](QWidget& widget) {
        for (char character : text) sendKey(widget, keyFor(character));
    });
}

void paste(Window field, std::string_view text) {
    setClipboardText(text);
    press(field, Key::of('v', KC_CTRL));
}

void retype(Window field, std::string_view text) {
    press(field, Key::of('a', KC_CTRL));
    press(field, Key::of(VK_DELETE));
    type(field, text);
}

void choose(Window control, int index) {
    act(control, [&](QWidget& widget) {
        if (auto* list = qobject_cast<QListWidget*>(&widget)) {
            chooseInList(*list, index);
        } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
            combo->setCurrentIndex(index);
            Q_EMIT combo->activated(index);
        } else if (auto* spin = qobject_cast<QSpinBox*>(&widget)) {
            spin->setValue(index);
        } else if (auto* tabs = widget.findChild<QTabBar*>()) {
            tabs->setCurrentIndex(index);
        }
    });
}

void doubleClick(Window list, int index) {
    choose(list, index);
    act(list, [](QWidget& widget) {
        if (auto* clicked = qobject_cast<QListWidget*>(&widget)) Q_EMIT clicked->doubleClicked(clicked->currentIndex());
    });
}

bool chooseMenuItem(Window menu, Id item) {
    return query<MenuView>(menu, [&](MenuView& view) {
        QAction* action = view.find(item);
        // A submenu's title may share its id with an item inside.
        if (action && action->menu()) {
            for (QAction* inner : action->menu()->actions()) action = inner->data().toInt() == item ? inner : action;
        }
        if (!action || !view.allows(item)) return false;
        action->trigger();
        settle();
        return true;
    });
}

gfx::Bitmap screenshot(Window window) {
    settle();
    return query<View>(window, [](View& view) { return gfx::bitmapOf(view.widget()->grab().toImage()); });
}

int itemSizesAsked(Window control) {
    return query<View>(control, [](View& view) {
        auto* combo = qobject_cast<QComboBox*>(view.widget());
        QAbstractItemView* items = combo ? combo->view() : qobject_cast<QAbstractItemView*>(view.widget());
        if (!items) return 0;
        if (auto* counting = dynamic_cast<CountingDelegate*>(items->itemDelegate()))
            return std::exchange(counting->asked, 0);
        items->setItemDelegate(new CountingDelegate(*items));
        return 0;
    });
}

User::User() {
    start();
    onToolkitThread([this] { standInUser = this; });
}

User::~User() {
    onToolkitThread([] { standInUser = nullptr; });
}

}  // namespace testing
}  // namespace ui
