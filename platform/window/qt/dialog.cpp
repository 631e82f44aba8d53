#include "platform/window/dialog.h"

#include <algorithm>

#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include "platform/kernel/exit_list.h"
#include "platform/window/qt/control_view.h"
#include "platform/window/qt/stand_in_user.h"
#include "platform/window/system.h"

namespace ui {
namespace impl {
namespace {

class DialogView : public Canvas {
public:
    DialogView(Window parent, const Item& table, bool modal)
        : Canvas(parent, table.id, table.style), modal(modal), leastSize_(toQSize(table.fixedSize)) {}

    void build(const Item& table, WindowProc procedure) {
        // The procedure hears nothing before WM_INITDLG.
        create([](Window, Message&) { return 0; }, Qt::Dialog);
        setText(gfx::toQt(table.text));
        setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
        if (table.picture) handle.setIcon(table.picture);
        if (!table.fontName.empty()) handle.setFont(table.fontName);
        buildDialog(*this, table);
        fitToContents();
        if (!parent) focusFirstControl();
        replaceProcedure(std::move(procedure));
        const QSize built = widget()->size();
        dispatch(WM_INITDLG);
        // What WM_INITDLG added, such as a notebook's pages, counts unless the procedure chose a size itself.
        if (!parent && widget()->size() == built) fitToContents();
        if (!parent && !widget()->testAttribute(Qt::WA_Moved))
            handle.centreOn(owner().isVisible() ? owner() : Window());
    }

    Reply standardProc(Message& message) override {
        switch (message.id) {
            case WM_CHAR: return navigate(message.get(WM_CHAR)) || Canvas::standardProc(message);
            case WM_CLOSE: return handle.send(WM_COMMAND, {DID_CANCEL});
            case WM_COMMAND:
                if (!parent) dismiss(message.get(WM_COMMAND).id);
                return 0;
            default: return Canvas::standardProc(message);
        }
    }

    void setFocus() override {
        if (!widget()->isAncestorOf(widget()->focusWidget())) focusFirstControl();
    }

    void dismiss(Reply answer) {
        if (result) return;
        result = answer;
        if (!modal) return destroy();
        widget()->hide();
        wakeLoop();
    }

    const bool modal;
    std::optional<Reply> result;

private:
    const QSize leastSize_;

    void fitToContents() {
        const auto onDesktop = has(style, Style::Resizable) ? QLayout::SetMinimumSize : QLayout::SetFixedSize;
        const bool isPage = isNotebook(parent);
        widget()->layout()->setSizeConstraint(!parent  ? onDesktop
                                              : isPage ? QLayout::SetDefaultConstraint
                                                       : QLayout::SetNoConstraint);
        settleLayouts();
        widget()->resize(widget()->sizeHint());
        widget()->layout()->activate();
        // A window that its table gives a size in pels is at least that large; its layout takes up the room.
        if (!parent && !leastSize_.isEmpty() && !has(style, Style::Resizable)) {
            widget()->layout()->setSizeConstraint(QLayout::SetNoConstraint);
            widget()->setFixedSize(widget()->size().expandedTo(leastSize_));
        }
        if (!parent && has(style, Style::Resizable)) {
            fitOnScreen();
            keepRoomForWrappedText();
        }
        noteGeometry();
    }

    void resized() override {
        Canvas::resized();
        if (!parent && has(style, Style::Resizable) && widget()->isVisible()) keepRoomForWrappedText();
    }

    QSize roomOnScreen() const {
        const SystemMetrics metrics = systemMetrics();
        return widget()->screen()->availableGeometry().size() -
               QSize(2 * metrics.dialogFrame, metrics.titleBarHeight + 2 * metrics.dialogFrame);
    }

    // A window is as tall as its layout asks at the width that the layout would like. Made narrower, to fit on the
    // screen or by the user, it grows for the lines that its wrapped texts then take.
    void keepRoomForWrappedText() {
        QLayout* layout = widget()->layout();
        if (!layout || !layout->hasHeightForWidth()) return;
        const int needed = std::min(layout->totalMinimumHeightForWidth(widget()->width()), roomOnScreen().height());
        widget()->setMinimumHeight(std::max(needed, layout->totalMinimumSize().height()));
        if (widget()->height() < needed) widget()->resize(widget()->width(), needed);
    }

    // A window that may be resized is still no larger than the screen: the controls that grow give up what it lacks.
    void fitOnScreen() {
        constexpr int SHRUNK_CHARS = 16;
        const QSize room = roomOnScreen();
        const QSize wanted = widget()->size();
        const bool narrow = wanted.width() > room.width(), low = wanted.height() > room.height();
        if (!narrow && !low) return;
        const int shrunk = SHRUNK_CHARS * widget()->fontMetrics().horizontalAdvance(u'0');
        for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QSizePolicy policy = control->sizePolicy();
            if (narrow && (policy.horizontalPolicy() & QSizePolicy::ExpandFlag)) control->setMinimumWidth(shrunk);
            if (low && (policy.verticalPolicy() & QSizePolicy::ExpandFlag)) control->setMinimumHeight(shrunk / 2);
        }
        widget()->layout()->activate();
        widget()->resize(wanted.boundedTo(room));
    }

    // A hidden control's layout takes in what was added to it only when shown, and the dialog is measured before that.
    // Reversed, the list has every layout before those of the controls around it.
    void settleLayouts() {
        auto layouts = widget()->findChildren<QLayout*>();
        std::ranges::reverse(layouts);
        for (QLayout* layout : layouts) {
            layout->invalidate();
            layout->activate();
        }
    }

    QWidget* findControl(const std::function<bool(QWidget*)>& test) const { return impl::findControl(handle, test); }

    void focusFirstControl() {
        QWidget* first = findControl([](QWidget* control) { return control->focusPolicy() & Qt::TabFocus; });
        if (first) first->setFocus();
    }

    bool pressDefaultButton() {
        QPushButton* button = defaultButtonFor(handle);
        if (button) button->click();
        return button != nullptr;
    }

    // A letter that no control took presses the button that it marks, as Alt and the letter would.
    bool pressMnemonic(unsigned char character) {
        const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(QChar(character).toUpper().unicode())));
        auto* button = static_cast<QAbstractButton*>(findControl([&](QWidget* control) {
            const auto* candidate = qobject_cast<QAbstractButton*>(control);
            return candidate && QKeySequence::mnemonic(candidate->text()) == wanted;
        }));
        if (!button) return false;
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }

    bool navigate(const Key& key) {
        if (!key.down() || key.has(KC_CTRL | KC_ALT)) return false;
        if (key.isEnter()) return pressDefaultButton();
        if (key.virtualKey == VK_TAB || key.virtualKey == VK_BACKTAB) {
            moveFocus(key.virtualKey == VK_TAB && !key.has(KC_SHIFT));
            return true;
        }
        if (key.has(KC_CHAR) && pressMnemonic(key.character)) return true;
        if (key.virtualKey != VK_ESC || parent) return false;
        handle.send(WM_COMMAND, {DID_CANCEL});
        return true;
    }
};

std::shared_ptr<DialogView> makeDialog(Window parent, Window owner, const Item& table, WindowProc procedure,
                                       bool modal) {
    auto dialog = std::make_shared<DialogView>(parent, table, modal);
    dialog->setOwner(owner);
    dialog->build(table, std::move(procedure));
    return dialog;
}

void handToStandInUser(DialogView& dialog) {
    if (standInUser->dialogs.empty()) return dialog.dismiss(DID_CANCEL);
    const auto act = std::move(standInUser->dialogs.front());
    standInUser->dialogs.pop_front();
    testing::settle();
    act(dialog.handle);
}

std::optional<Reply> runModal(Window owner, const Item& table, WindowProc procedure, std::stop_token stop) {
    const auto dialog = makeDialog({}, owner, table, std::move(procedure), true);
    // A dialog asked for once the program's close has begun is not shown.
    const auto ended = [&] { return dialog->result || dialog->isDying() || kernel::closeRequested().stop_requested(); };
    if (!ended()) {
        // Modality cannot change while the window is shown, as its procedure may have it by now.
        dialog->widget()->hide();
        if (dialog->widget()->parentWidget()) dialog->widget()->setWindowModality(Qt::WindowModal);
        dialog->handle.show();
        dialog->handle.activate();
        if (standInUser) {
            handToStandInUser(*dialog);
        } else {
            waitUntilMapped(dialog->widget()->windowHandle());
        }
        runLoopUntil(ended, stop);
    }
    dialog->destroy();
    return dialog->result;
}

}  // namespace
}  // namespace impl

using namespace impl;

Reply runDialog(Window owner, const Item& dialog, WindowProc procedure, std::stop_token stop) {
    ensureToolkit();
    // The procedure is the caller's, and may use what the caller owns: so the caller waits until the dialog has ended,
    // also after a stop request, unlike a box's.
    return onToolkit([&] { return runModal(owner, dialog, std::move(procedure), stop); }).value_or(DID_CANCEL);
}

Window openDialog(Window owner, const Item& dialog, WindowProc procedure) {
    ensureToolkit();
    return onToolkit([&] {
        const Window window = makeDialog({}, owner, dialog, std::move(procedure), false)->handle;
        if (!has(dialog.style, Style::Hidden)) window.show();
        return window;
    });
}

Window embedDialog(Window parent, const Item& dialog, WindowProc procedure) {
    return query<View>(parent, [&](View&) {
        const Window window = makeDialog(parent, {}, dialog, std::move(procedure), false)->handle;
        if (!has(dialog.style, Style::Hidden) && !isNotebook(parent)) window.show();
        return window;
    });
}

void dismissDialog(Window dialog, Reply result) {
    change<DialogView>(dialog, [=](DialogView& view) { view.dismiss(result); });
}

}  // namespace ui
