// Buttons, static texts, pictures and groups.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/window/qt/control_view.h"

namespace ui {
namespace impl {
namespace {

using Kind = Item::Kind;

constexpr int WRAPPED_TEXT_CHARS = 50;
constexpr int SHORTEST_TEXT_CHARS = 4;
constexpr QSize SUNKEN_PADDING{6, 6};

template <class Base>
class Manual : public Base {
    void nextCheckState() override {}
};

template <class Base>
QAbstractButton* makeCheckable(Style style) {
    if (!has(style, Style::Manual)) return new Base;
    auto* button = new Manual<Base>;
    button->setAutoExclusive(false);
    return button;
}

// A control that shows a caption or a picture.
class CaptionView : public ControlView {
public:
    CaptionView(Window parent, const Item& item, bool inDialog)
        : ControlView(parent, item, inDialog), kind(item.kind) {}

    QString text() const override { return text_; }
    void setText(const QString& text) override {
        text_ = text;
        show(inDialog ? withMnemonic(text) : withoutMnemonic(text));
    }
    virtual void setPicture(const gfx::Bitmap&) {}

    const Kind kind;

private:
    virtual void show(const QString& caption) = 0;

    QString text_;
};

class ButtonView : public CaptionView {
public:
    using CaptionView::CaptionView;

    QAbstractButton& button() const { return *button_; }

    QWidget* makeWidget(const Item& item) override {
        switch (kind) {
            case Kind::CheckBox: button_ = makeCheckable<QCheckBox>(style); break;
            case Kind::RadioButton: button_ = makeCheckable<QRadioButton>(style); break;
            case Kind::IconButton: button_ = new QToolButton; break;
            default: button_ = new QPushButton; break;
        }
        if (auto* push = qobject_cast<QPushButton*>(button_)) push->setDefault(has(style, Style::Default));
        if (item.picture) setPicture(item.picture);
        QObject::connect(button_, &QAbstractButton::clicked, [this] { clicked(); });
        return button_;
    }

    void setPicture(const gfx::Bitmap& picture) override {
        button_->setIcon(toIcon(picture));
        button_->setIconSize(toQSize(picture.size()));
    }

    // Check boxes and radio buttons are transparent: the parent's colour shows through.
    void setBackground(QColor colour) override {
        if (button_->isCheckable()) return;
        button_->setStyleSheet(QStringLiteral("QAbstractButton { background: %1; border: 2px outset gray; } "
                                              "QAbstractButton:focus { border: 2px dotted gray; }")
                                   .arg(colour.name()));
    }

    // Qt would not let the last mark of an exclusive set be cleared.
    void check(bool checked) {
        if (checked) return button_->setChecked(true);
        const bool autoExclusive = button_->autoExclusive();
        button_->setAutoExclusive(false);
        if (button_->group()) button_->group()->setExclusive(false);
        button_->setChecked(false);
        if (button_->group()) button_->group()->setExclusive(true);
        button_->setAutoExclusive(autoExclusive);
    }

private:
    void show(const QString& caption) override {
        if (kind == Kind::IconButton) return button_->setToolTip(text());
        button_->setText(caption);
    }

    bool enter(const Key&) override {
        if (!inDialog || button_->isCheckable()) return false;
        button_->click();
        return true;
    }

    void clicked() {
        if (button_->isCheckable()) {
            notify(BN_CLICKED);
        } else if (has(style, Style::Help)) {
            parent.send(WM_HELP, {parent});
        } else {
            parent.send(WM_COMMAND, {id, Command::Source::Button});
        }
    }

    QAbstractButton* button_ = nullptr;
};

class StaticView : public CaptionView {
public:
    using CaptionView::CaptionView;

    QWidget* makeWidget(const Item& item) override {
        const bool sunken = has(style, Style::Sunken);
        const bool wraps = has(style, Style::WordWrap);
        label_ = new Sized<QLabel>(charsFor(item), item.heightInLines, sunken ? SUNKEN_PADDING : QSize(0, 0));
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(alignmentOf(style));
        label_->setWordWrap(wraps);
        if (sunken) label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (kind == Kind::Text || has(style, Style::Centre | Style::Right | Style::Grow)) {
            QSizePolicy policy = label_->sizePolicy();
            policy.setHorizontalPolicy(widthPolicy(item));
            label_->setSizePolicy(policy);
        }
        // A label shows its mnemonic only when it has a buddy; the dialog gives it the next control.
        if (kind == Kind::Label) label_->setBuddy(label_);
        if (item.picture) setPicture(item.picture);
        return label_;
    }

    void setPicture(const gfx::Bitmap& picture) override {
        const qreal scale = label_->devicePixelRatio();
        const QPixmap source = toPixmap(picture);
        const auto mode = source.devicePixelRatio() > scale ? Qt::SmoothTransformation : Qt::FastTransformation;
        QPixmap fitted = picture ? source.scaled(toQSize(picture.size()) * scale, Qt::IgnoreAspectRatio, mode) : source;
        fitted.setDevicePixelRatio(scale);
        label_->setPixmap(fitted);
    }

    void setBackground(QColor colour) override {
        QPalette palette = label_->palette();
        palette.setColor(QPalette::Window, colour);
        label_->setPalette(palette);
        label_->setAutoFillBackground(true);
    }

private:
    int charsFor(const Item& item) const {
        if (has(style, Style::WordWrap)) return orDefault(item.widthInChars, WRAPPED_TEXT_CHARS);
        if (kind != Kind::Text) return item.widthInChars;
        return orDefault(item.widthInChars, static_cast<int>(item.text.size()) + SHORTEST_TEXT_CHARS);
    }

    void show(const QString& caption) override { label_->setText(kind == Kind::Label ? caption : text()); }

    QLabel* label_ = nullptr;
};

class GroupView : public CaptionView {
public:
    using CaptionView::CaptionView;

    QWidget* makeWidget(const Item& item) override {
        QWidget* widget = nullptr;
        if (item.text.empty() || has(style, Style::Sunken)) {
            auto* frame = new QFrame;
            frame->setFrameStyle((has(style, Style::Sunken) ? QFrame::Panel : QFrame::StyledPanel) | QFrame::Sunken);
            widget = frame;
        } else {
            widget = new QGroupBox;
        }
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return widget;
    }

private:
    void show(const QString& caption) override {
        if (auto* box = qobject_cast<QGroupBox*>(widget())) box->setTitle(caption);
    }
};

}  // namespace

std::shared_ptr<ControlView> makeButtonOrStatic(Window parent, const Item& item, bool inDialog) {
    switch (item.kind) {
        case Kind::CheckBox:
        case Kind::RadioButton:
        case Kind::PushButton:
        case Kind::IconButton: return std::make_shared<ButtonView>(parent, item, inDialog);
        case Kind::Label:
        case Kind::Text:
        case Kind::Picture: return std::make_shared<StaticView>(parent, item, inDialog);
        case Kind::Group: return std::make_shared<GroupView>(parent, item, inDialog);
        default: return nullptr;
    }
}

}  // namespace impl

using namespace impl;

void Button::check(bool checked) const {
    change<ButtonView>(*this, [=](ButtonView& view) { view.check(checked); });
}

bool Button::isChecked() const {
    return query<ButtonView>(*this, [](ButtonView& view) { return view.button().isChecked(); });
}

void Button::makeDefault() const {
    change<ButtonView>(*this, [](ButtonView& view) {
        for (Window sibling : view.parent.children()) {
            const auto other = findAs<ButtonView>(sibling);
            auto* push = other ? qobject_cast<QPushButton*>(other->widget()) : nullptr;
            if (push) push->setDefault(sibling == view.handle);
        }
    });
}

void Button::click() const {
    change<ButtonView>(*this, [](ButtonView& view) { view.button().click(); });
}

void Picture::set(const gfx::Bitmap& picture) const {
    assign<CaptionView>(*this, [=](CaptionView& view) { view.setPicture(picture); });
}

}  // namespace ui
