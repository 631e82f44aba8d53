// Turns a dialog's table into widgets and layouts.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <map>

#include "platform/window/qt/control_view.h"

namespace ui::impl {
namespace {

using Kind = Item::Kind;

constexpr int SPACING = 6;
constexpr int MARGIN = 11;
constexpr QMargins GROUP_MARGINS{9, 7, 9, 7};
constexpr QMargins BAR_MARGINS{4, 1, 4, 1};
constexpr int BAR_SPACING = 2;

// Room that nothing in a layout can use stays below it, and Qt then gives it only the height that it would like. Where
// it stands narrower than it would like, its wrapped texts take more lines than that: it gets the height they need.
template <class Base>
class Aligned : public Base {
public:
    using Base::Base;

    void setGeometry(const QRect& rect) override {
        const int needed = this->hasHeightForWidth() ? this->heightForWidth(rect.width()) : 0;
        if (needed <= this->sizeHint().height()) return Base::setGeometry(rect);
        const Qt::Alignment side = this->alignment();
        this->setAlignment(side & ~Qt::AlignVertical_Mask);
        Base::setGeometry({rect.topLeft(), QSize(rect.width(), std::min(rect.height(), needed))});
        this->setAlignment(side);
    }
};

bool isPushButton(const Item& item) {
    return item.kind == Kind::PushButton || item.kind == Kind::Stretch || item.kind == Kind::Gap;
}

class Builder {
public:
    explicit Builder(Canvas& dialog) : dialog_(dialog) {}

    // Fills `container` with the items of a dialog, bar or group.
    void fill(QWidget& container, const Item& item) {
        QLayout* layout = box(container, item);
        container.setLayout(layout);
        if (item.kind == Kind::Bar) {
            layout->setSpacing(BAR_SPACING);
            layout->setContentsMargins(BAR_MARGINS);
        } else {
            layout->setContentsMargins(item.kind == Kind::Group ? GROUP_MARGINS : QMargins() + MARGIN);
        }
    }

private:
    // One cell's content: a widget, or else a layout or spacer.
    struct Piece {
        QWidget* widget = nullptr;
        QLayoutItem* item = nullptr;
    };

    QLayout* box(QWidget& container, const Item& item) {
        const bool across = item.kind == Kind::Row || item.kind == Kind::Bar || item.kind == Kind::Buttons;
        auto* layout = new Aligned<QBoxLayout>(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        layout->setSpacing(SPACING);
        // Room that nothing in it can use stays at the end.
        layout->setAlignment(across ? Qt::AlignLeft : Qt::AlignTop);
        if (item.kind == Kind::Buttons) layout->setContentsMargins(0, SPACING, 0, 0);
        for (const Item& inner : item.items) {
            const int stretch = has(inner.style, Style::Grow) || inner.kind == Kind::Stretch;
            const Piece piece = build(container, inner, item, across);
            if (piece.widget) {
                layout->addWidget(piece.widget, stretch, across ? Qt::Alignment() : sideOf(*piece.widget, inner, item));
            } else if (piece.item->layout()) {
                layout->addLayout(piece.item->layout(), stretch);
            } else {
                layout->addSpacerItem(piece.item->spacerItem());
            }
        }
        return layout;
    }

    QLayout* grid(QWidget& container, const Item& item) {
        auto* layout = new Aligned<QGridLayout>;
        layout->setVerticalSpacing(SPACING);
        layout->setHorizontalSpacing(SPACING * 2);
        layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        int cell = 0;
        for (const Item& inner : item.items) {
            const auto [row, column] = std::div(cell, item.columns);
            const int span = std::min(inner.columnSpan, item.columns - column);
            const Piece piece = build(container, inner, item, false);
            if (piece.widget) {
                layout->addWidget(piece.widget, row, column, 1, span, sideOf(*piece.widget, inner, item));
            } else if (piece.item->layout()) {
                layout->addLayout(piece.item->layout(), row, column, 1, span, piece.item->alignment());
            } else {
                layout->addItem(piece.item, row, column, 1, span);
            }
            if (has(inner.style, Style::Grow) && span == 1) layout->setColumnStretch(column, 1);
            cell += span;
        }
        return layout;
    }

    // What cannot use the width of its column stands at the left; a column of push buttons makes them equal.
    static Qt::Alignment sideOf(const QWidget& widget, const Item& item, const Item& holder) {
        const bool fixed =
            widget.maximumWidth() < QWIDGETSIZE_MAX || widget.sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
        if (item.kind == Kind::PushButton && !fixed && std::ranges::all_of(holder.items, isPushButton)) return {};
        if (item.kind == Kind::Picture && has(item.style, Style::Centre)) return Qt::AlignHCenter;
        return fixed || item.kind == Kind::PushButton ? Qt::AlignLeft : Qt::Alignment();
    }

    Piece build(QWidget& container, const Item& item, const Item& holder, bool across) {
        switch (item.kind) {
            case Kind::Row:
            case Kind::Column:
            case Kind::Buttons: return {.item = box(container, item)};
            case Kind::Grid: return {.item = grid(container, item)};
            case Kind::Stretch: return {.item = spacer(0, QSizePolicy::Expanding, across)};
            case Kind::Gap: return {.item = gap(item, holder, across)};
            case Kind::Rule: return {.widget = rule(container)};
            default: return {.widget = control(container, item, holder)};
        }
    }

    static QSpacerItem* spacer(int length, QSizePolicy::Policy policy, bool across) {
        if (across) return new QSpacerItem(length, 0, policy, QSizePolicy::Minimum);
        return new QSpacerItem(0, length, QSizePolicy::Minimum, policy);
    }

    static QSpacerItem* gap(const Item& item, const Item& holder, bool across) {
        if (holder.kind == Kind::Grid) return new QSpacerItem(item.fixedSize.width, 0);
        return spacer(item.fixedSize.width, QSizePolicy::Fixed, across);
    }

    static QWidget* rule(QWidget& container) {
        auto* line = new QFrame(&container);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        return line;
    }

    QWidget* control(QWidget& container, const Item& item, const Item& holder) {
        QWidget* widget = buildControl(dialog_.handle, container, item, true)->widget();
        if (item.kind == Kind::Group) {
            fill(*widget, item);
        } else if (item.kind == Kind::Label) {
            labelsWaiting_.push_back(static_cast<QLabel*>(widget));
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            for (QLabel* label : std::exchange(labelsWaiting_, {})) label->setBuddy(widget);
        }
        if (item.kind == Kind::RadioButton && !has(item.style, Style::Manual)) {
            QButtonGroup*& set = radioSets_[{item.radioSet, item.radioSet != 0 ? nullptr : &holder}];
            if (!set) set = new QButtonGroup(dialog_.widget());
            set->addButton(static_cast<QAbstractButton*>(widget));
        }
        return widget;
    }

    Canvas& dialog_;
    std::vector<QLabel*> labelsWaiting_;
    std::map<std::pair<int, const Item*>, QButtonGroup*> radioSets_;
};

}  // namespace

void buildDialog(Canvas& dialog, const Item& table) {
    Builder(dialog).fill(*dialog.widget(), table);
}

}  // namespace ui::impl
