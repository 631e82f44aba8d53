#include "platform/window/qt/control_view.h"

#include "platform/window/qt/input.h"

namespace ui {
namespace impl {
namespace {

constexpr int LONG_FIELD_CHARS = 24;

void setColours(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles, QColor colour, bool whenGreyed) {
    QPalette palette = widget.palette();
    for (QPalette::ColorRole role : roles) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        if (whenGreyed) palette.setColor(QPalette::Disabled, role, colour);
    }
    widget.setPalette(palette);
}

void applyLook(QWidget& widget, const Item& item) {
    QFont font = item.fontName.empty() ? widget.font() : gfx::toQt(gfx::parseFontName(item.fontName));
    if (has(item.style, Style::FixedPitch)) font = gfx::toQt(gfx::FontSpec{"Courier", font.pixelSize()});
    if (has(item.style, Style::Bold)) font.setBold(true);
    widget.setFont(font);

    if (item.fixedSize != Size{}) {
        widget.setMinimumSize(toQSize(item.fixedSize));
        if (!has(item.style, Style::Grow)) widget.setMaximumSize(toQSize(item.fixedSize));
    }
    if (has(item.style, Style::NoPointerFocus)) widget.setFocusPolicy(Qt::TabFocus);
    if (has(item.style, Style::NoFocus)) widget.setFocusPolicy(Qt::NoFocus);
}

std::shared_ptr<View> buildCustom(Window parent, const Item& item) {
    const auto canvas = std::make_shared<Canvas>(parent, item.id, item.style);
    canvas->create(item.procedure);
    canvas->setBackground(gfx::SYSCLR_DIALOGBACKGROUND);
    canvas->widget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas->dispatch(WM_CREATE);
    return canvas;
}

std::shared_ptr<View> buildStandard(Window parent, const Item& item, bool inDialog) {
    for (auto make : {makeButtonOrStatic, makeFieldOrList, makeGauge}) {
        if (const auto control = make(parent, item, inDialog)) {
            control->attach(control->makeWidget(item), item.procedure);
            if (!item.text.empty()) control->setText(gfx::toQt(item.text));
            return control;
        }
    }
    throw std::logic_error("a layout was used as a control");
}

}  // namespace

Reply ControlView::standardProc(Message& message) {
    if (isMouseMessage(message.id)) giveMouseToWidget();
    if (message.id != WM_CHAR) return View::standardProc(message);

    const Key& key = message.get(WM_CHAR);
    const bool navigates = key.virtualKey == VK_TAB || key.virtualKey == VK_BACKTAB || key.virtualKey == VK_ESC;
    const bool plainLetter = key.has(KC_CHAR) && !key.has(KC_CTRL | KC_ALT);
    const bool used = key.isEnter()
                          ? key.down() && enter(key)
                          : !navigates && (giveKeyToWidget(*widget(), key) || (plainLetter && takesLetters()));
    return used || View::standardProc(message);
}

void ControlView::setForeground(QColor colour) {
    setColours(*widget(), {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colour, false);
}

void ControlView::setBackground(QColor colour) {
    setColours(*widget(), {QPalette::Base, QPalette::Button}, colour, false);
}

void ControlView::focusMoved(bool gained) {
    if (const auto notice = gained ? focusGainedNotice : focusLostNotice) notify(*notice);
}

Qt::Alignment alignmentOf(Style style) {
    if (has(style, Style::Centre)) return Qt::AlignHCenter | Qt::AlignVCenter;
    return (has(style, Style::Right) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QSizePolicy::Policy widthPolicy(const Item& item) {
    const bool isShort = item.widthInChars > 0 && item.widthInChars < LONG_FIELD_CHARS;
    return isShort && !has(item.style, Style::Grow) ? QSizePolicy::Fixed : QSizePolicy::Expanding;
}

std::shared_ptr<View> buildControl(Window parent, QWidget& container, const Item& item, bool inDialog) {
    auto view = item.kind == Item::Kind::Custom ? buildCustom(parent, item) : buildStandard(parent, item, inDialog);
    view->widget()->setParent(&container);
    applyLook(*view->widget(), item);
    view->widget()->setVisible(!has(item.style, Style::Hidden));
    return view;
}

QWidget* findControl(Window window, const std::function<bool(QWidget*)>& test) {
    const auto above = findAs<View>(window);
    if (!above) return nullptr;
    for (Window child : window.children()) {
        const auto view = findAs<View>(child);
        QWidget* control = view ? view->widget() : nullptr;
        if (control && control->isEnabled() && control->isVisibleTo(above->widget()) && test(control)) return control;
    }
    return nullptr;
}

QPushButton* defaultButtonFor(Window dialog) {
    for (; dialog; dialog = dialog.parent()) {
        if (QWidget* button = findControl(dialog, [](QWidget* control) {
                const auto* push = qobject_cast<QPushButton*>(control);
                return push && push->isDefault();
            }))
            return static_cast<QPushButton*>(button);
    }
    return nullptr;
}

}  // namespace impl

Window createControl(Window parent, const Item& control, const Rect& rect) {
    return impl::query<impl::View>(parent, [&](impl::View& above) {
        const auto view = impl::buildControl(parent, *above.widget(), control, false);
        view->place(rect);
        return view->handle;
    });
}

}  // namespace ui
