#include "platform/window/qt/input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QTabBar>

#include "platform/kernel/lookup.h"
#include "platform/window/qt/control_view.h"
#include "platform/window/qt/frame_view.h"

namespace ui::impl {
namespace {

struct MouseButton {
    Qt::MouseButton qt;
    MessageType<Mouse> down, up, doubleClick, click;
};

constexpr MouseButton BUTTONS[] = {
    {Qt::LeftButton, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1CLICK},
    {Qt::RightButton, WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK, WM_BUTTON2CLICK},
    {Qt::MiddleButton, WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK, WM_BUTTON3CLICK},
};

constexpr QKeySequence::StandardKey EDITING_KEYS[] = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                                                      QKeySequence::Undo, QKeySequence::SelectAll};

// The event behind the message that is being dispatched.
struct {
    const Key* key = nullptr;
    QKeyEvent* keyEvent = nullptr;
    bool mouseWanted = false;
} inFlight;

bool isEditingKey(const QWidget& receiver, const QKeyEvent& event) {
    return receiver.testAttribute(Qt::WA_InputMethodEnabled) &&
           std::ranges::any_of(EDITING_KEYS, [&](auto key) { return event.matches(key); });
}

bool isPlain(const Key& key, VirtualKey which) {
    return key.virtualKey == which && !key.has(KC_SHIFT | KC_CTRL | KC_ALT);
}

class InputFilter : public QObject {
public:
    using QObject::QObject;

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType()) return false;
        auto& receiver = static_cast<QWidget&>(*object);
        switch (event->type()) {
            case QEvent::ShortcutOverride: return claimsShortcut(receiver, *event);
            case QEvent::Shortcut: return pressesSharedMnemonic(receiver, static_cast<QShortcutEvent&>(*event));
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return key(receiver, static_cast<QKeyEvent&>(*event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: return mouse(receiver, static_cast<QMouseEvent&>(*event));
            case QEvent::ContextMenu: return std::exchange(contextMenuTaken_, false);
            case QEvent::FocusIn:
            case QEvent::FocusOut: focus(receiver, static_cast<QFocusEvent&>(*event)); return false;
            case QEvent::Enter:
            case QEvent::Leave: hover(receiver, event->type() == QEvent::Enter); return false;
            default: return false;
        }
    }

    // Menus, and widgets that are no window of ours, keep their keys.
    static std::shared_ptr<View> keyTarget(const QWidget& receiver) {
        const auto view = viewAround(&receiver);
        if (!view || QApplication::activePopupWidget() || std::dynamic_pointer_cast<MenuView>(view)) return nullptr;
        return std::dynamic_pointer_cast<FrameView>(view) ? findAs<View>(view->handle.item(FID_CLIENT)) : view;
    }

    // Where a notebook's tab and one control of the page shown share a mnemonic, the control has it, as it would in a
    // dialog of its own; Qt would only move the focus between the two.
    static bool pressesSharedMnemonic(QWidget& receiver, const QShortcutEvent& event) {
        if (!event.isAmbiguous()) return false;
        QWidget* window = receiver.window();
        const auto tabs = window->findChildren<QTabBar*>();
        const bool sharedWithTab = std::ranges::any_of(tabs, [&](const QTabBar* bar) {
            if (!bar->isVisibleTo(window)) return false;
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (QKeySequence::mnemonic(bar->tabText(tab)) == event.key()) return true;
            }
            return false;
        });
        if (!sharedWithTab) return false;
        QAbstractButton* chosen = nullptr;
        for (auto* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window) || !button->isEnabled()) continue;
            if (QKeySequence::mnemonic(button->text()) != event.key()) continue;
            if (chosen) return false;
            chosen = button;
        }
        if (!chosen) return false;
        chosen->setFocus(Qt::ShortcutFocusReason);
        chosen->animateClick();
        return true;
    }

    static bool claimsShortcut(const QWidget& receiver, QEvent& event) {
        const auto view = keyTarget(receiver);
        if (!view || !has(view->style, Style::AllKeys)) return false;
        event.accept();
        return true;
    }

    static bool takenBySystem(View& view, const QWidget& receiver, const QKeyEvent& event, const Key& key) {
        if (!key.down() || has(view.style, Style::AllKeys)) return false;
        const auto frame = std::dynamic_pointer_cast<FrameView>(viewAround(receiver.window()));
        if (frame && !isEditingKey(receiver, event) && frame->translateAccelerator(event)) return true;
        if (frame && isPlain(key, VK_F10)) return frame->enterMenuBar();
        if (!isPlain(key, VK_F1)) return false;
        if (askDropHelp()) return true;
        const bool isControl = !dynamic_cast<Canvas*>(&view);
        view.dispatch({WM_HELP, isControl ? HelpRequest{view.parent, view.id} : HelpRequest{view.handle}});
        return true;
    }

    static bool key(QWidget& receiver, QKeyEvent& event) {
        const auto view = keyTarget(receiver);
        if (!view) return false;
        // A held key repeats its press only.
        if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) return true;
        Message message(WM_CHAR, toKey(event));
        const Key& key = message.get(WM_CHAR);
        if (takenBySystem(*view, receiver, event, key)) return true;
        const QScopedValueRollback keyGuard(inFlight.key, &key);
        const QScopedValueRollback eventGuard(inFlight.keyEvent, &event);
        view->dispatch(message);
        event.accept();
        return true;
    }

    bool mouse(const QWidget& receiver, QMouseEvent& event) {
        const auto view = viewAround(&receiver);
        if (!view || !view->takesMouseFrom(&receiver) || !receiver.isEnabled()) return false;
        const QPoint at = receiver.mapTo(view->widget(), event.position().toPoint());
        const Mouse mouse{gfx::flipped(at, view->widget()->height()), toKeyFlags(event.modifiers())};

        const QScopedValueRollback guard(inFlight.mouseWanted, false);
        const auto* button = kernel::findEntry(BUTTONS, event.button(), &MouseButton::qt);
        if (event.type() == QEvent::MouseMove) {
            moveMouse(*view, mouse, event.buttons());
        } else if (button) {
            changeButton(*view, mouse, *button, event.type());
            if (event.type() != QEvent::MouseButtonRelease) {
                contextMenuTaken_ = button->qt == Qt::RightButton && !inFlight.mouseWanted;
            }
        }
        event.accept();
        return !inFlight.mouseWanted;
    }

    void moveMouse(View& view, const Mouse& mouse, Qt::MouseButtons held) {
        view.dispatch({WM_MOUSEMOVE, mouse});
        if (!press_ || press_->window != view.handle || !held.testFlag(press_->button)) return;
        const Press press = *press_;
        const int distance = std::abs(mouse.at.x - press.mouse.at.x) + std::abs(mouse.at.y - press.mouse.at.y);
        if (distance < QApplication::startDragDistance()) return;
        press_.reset();
        if (press.button != Qt::MiddleButton) view.dispatch({WM_BEGINDRAG, press.mouse});
    }

    void changeButton(View& view, const Mouse& mouse, const MouseButton& button, QEvent::Type type) {
        const std::optional<Press> before = std::exchange(press_, {});
        if (type == QEvent::MouseButtonPress) {
            press_ = {view.handle, button.qt, mouse};
            view.dispatch({button.down, mouse});
        } else if (type == QEvent::MouseButtonDblClick) {
            view.dispatch({button.doubleClick, mouse});
        } else {
            view.dispatch({button.up, mouse});
            if (before && before->window == view.handle && before->button == button.qt) {
                view.dispatch({button.click, mouse});
            }
        }
    }

    static void focus(const QWidget& receiver, const QFocusEvent& event) {
        const auto view = viewAround(&receiver);
        if (!view || view->widget() != &receiver || event.reason() == Qt::PopupFocusReason) return;
        view->dispatch({WM_SETFOCUS, event.gotFocus()});
        const bool byUser = event.reason() != Qt::OtherFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
        if (byUser) view->focusMoved(event.gotFocus());
    }

    static void hover(const QWidget& receiver, bool entered) {
        const auto view = viewAround(&receiver);
        if (!view || view->widget() != &receiver || !std::dynamic_pointer_cast<ControlView>(view)) return;
        view->parent.send(WM_CONTROLPOINTER, entered ? view->id : 0);
    }

    // A press that may still become a click or a drag.
    struct Press {
        Window window;
        Qt::MouseButton button;
        Mouse mouse;
    };
    std::optional<Press> press_;
    bool contextMenuTaken_ = false;
};

}  // namespace

void watchInput(QObject& owner) {
    qApp->installEventFilter(new InputFilter(&owner));
}

bool giveKeyToWidget(QWidget& widget, const Key& key) {
    const std::unique_ptr<QKeyEvent> made = &key == inFlight.key ? nullptr : toKeyEvent(key);
    QKeyEvent& event = made ? *made : *inFlight.keyEvent;
    event.accept();
    // Not through the application, which would bring it back to the filter.
    return static_cast<QObject&>(widget).event(&event) && event.isAccepted();
}

void giveMouseToWidget() {
    inFlight.mouseWanted = true;
}

bool isMouseMessage(MessageId id) {
    return id >= WM_MOUSEMOVE && id <= WM_BUTTON3DBLCLK;
}

void turnWheel(Canvas& canvas, QWheelEvent& event) {
    // Touch pads turn by less than a line at a time.
    static QPoint pending;
    const int perLine = QWheelEvent::DefaultDeltasPerStep / QApplication::wheelScrollLines();
    pending += event.angleDelta();
    for (auto [turn, type] : {std::pair(&pending.ry(), WM_VSCROLL), std::pair(&pending.rx(), WM_HSCROLL)}) {
        const int lines = *turn / perLine;
        *turn %= perLine;
        for (int i = 0; i < std::abs(lines); ++i) canvas.dispatch({type, {lines > 0 ? SB_LINEUP : SB_LINEDOWN}});
    }
    event.accept();
}

Qt::MouseButton toQtButton(int button) {
    return button >= 1 && button <= std::ssize(BUTTONS) ? BUTTONS[button - 1].qt : Qt::NoButton;
}

}  // namespace ui::impl
