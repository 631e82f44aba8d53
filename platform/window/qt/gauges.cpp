// Spin buttons, scroll bars, sliders and notebooks.
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyle>
#include <QTabBar>

#include "platform/window/qt/control_view.h"

namespace ui {
namespace impl {
namespace {

constexpr int SPIN_CHARS = 5;
constexpr QSize SPIN_PADDING{32, 0};
constexpr int SLIDER_CHARS = 40;
constexpr int SLIDER_STEPS = 1000;
constexpr int TICK_LENGTH = 4;

class SpinWidget : public Sized<QSpinBox> {
public:
    using Sized::lineEdit;
    using Sized::Sized;

    void setTexts(QStringList texts) {
        texts_ = std::move(texts);
        updateGeometry();
    }
    void showValue() { lineEdit()->setText(textFromValue(value())); }

    QSize sizeHint() const override { return widened(Sized::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(Sized::minimumSizeHint()); }

private:
    QSize widened(QSize size) const {
        for (const QString& text : texts_) {
            size = size.expandedTo({fontMetrics().horizontalAdvance(text) + SPIN_PADDING.width(), 0});
        }
        return size;
    }

    QString textFromValue(int value) const override {
        return texts_.isEmpty() ? QSpinBox::textFromValue(value) : texts_.value(value);
    }

    // Two values may have the same text.
    int valueFromText(const QString& text) const override {
        if (texts_.isEmpty()) return QSpinBox::valueFromText(text);
        return texts_.value(value()) == text || !texts_.contains(text) ? value() : texts_.indexOf(text);
    }

    QValidator::State validate(QString& text, int& position) const override {
        if (texts_.isEmpty()) return QSpinBox::validate(text, position);
        return texts_.contains(text) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    QStringList texts_;
};

class SpinView : public ControlView {
public:
    using ControlView::ControlView;

    QWidget* makeWidget(const Item& item) override {
        focusGainedNotice = EN_SETFOCUS;
        focusLostNotice = EN_KILLFOCUS;
        spin = new SpinWidget(orDefault(item.widthInChars, SPIN_CHARS), 0, SPIN_PADDING);
        spin->setSizePolicy(has(style, Style::Grow) ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
        spin->setAlignment(alignmentOf(style));
        spin->setAccelerated(true);
        spin->setFocusPolicy(Qt::StrongFocus);
        spin->lineEdit()->setReadOnly(has(style, Style::ReadOnly));
        QObject::connect(spin, &QSpinBox::valueChanged, [this] { notify(SPBN_CHANGE); });
        return spin;
    }

    QString text() const override { return spin->text(); }

    void setChoices(QStringList texts, int lowest, int highest) {
        const QSignalBlocker quiet(spin);
        spin->setTexts(std::move(texts));
        spin->setRange(lowest, highest);
        spin->showValue();
    }

    SpinWidget* spin = nullptr;
};

class ScrollBarView : public ControlView {
public:
    using ControlView::ControlView;

    QWidget* makeWidget(const Item&) override {
        bar = new QScrollBar(has(style, Style::Horizontal) ? Qt::Horizontal : Qt::Vertical);
        // In a dialog a vertical bar steps a value beside it, as a spin button does, and is as tall as its arrows.
        if (inDialog && !has(style, Style::Horizontal)) {
            bar->setFixedHeight(2 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        }
        bar->setRange(0, 0);
        bar->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(bar, &QScrollBar::actionTriggered, [this](int action) { triggered(action); });
        QObject::connect(bar, &QScrollBar::sliderReleased, [this] {
            report(SB_SLIDERPOSITION, bar->sliderPosition());
            report(SB_ENDSCROLL, 0);
        });
        return bar;
    }

    // Qt derives the thumb from the range and the page step.
    void fitThumb() {
        const qint64 range = qint64(bar->maximum()) - bar->minimum();
        const qint64 step = total > visible ? range * visible / (total - visible) : INT_MAX;
        bar->setPageStep(static_cast<int>(std::clamp<qint64>(step, 1, INT_MAX / 2)));
    }

    QScrollBar* bar = nullptr;
    int visible = 0;
    int total = 1;

private:
    void triggered(int action) {
        const int wanted = bar->sliderPosition();
        if (bar->isSliderDown()) return report(SB_SLIDERTRACK, wanted);
        bar->setSliderPosition(bar->value());
        switch (action) {
            case QScrollBar::SliderSingleStepSub: return report(SB_LINEUP, 0);
            case QScrollBar::SliderSingleStepAdd: return report(SB_LINEDOWN, 0);
            case QScrollBar::SliderPageStepSub: return report(SB_PAGEUP, 0);
            case QScrollBar::SliderPageStepAdd: return report(SB_PAGEDOWN, 0);
            default: return report(SB_SLIDERPOSITION, wanted);
        }
    }

    void report(ScrollCommand command, int position) {
        parent.send(has(style, Style::Horizontal) ? WM_HSCROLL : WM_VSCROLL, {command, position, id});
    }
};

// The ticks and texts above a slider.
class Scale : public QWidget {
public:
    QSize sizeHint() const override { return {0, fontMetrics().height() + TICK_LENGTH}; }

    QStringList texts;

private:
    void paintEvent(QPaintEvent*) override {
        if (texts.size() < 2) return;
        QPainter painter(this);
        for (int tick = 0; tick < texts.size(); ++tick) {
            const int x = (width() - 1) * tick / static_cast<int>(texts.size() - 1);
            const int textWidth = fontMetrics().horizontalAdvance(texts[tick]);
            painter.drawLine(x, height() - TICK_LENGTH, x, height());
            painter.drawText(std::max(0, std::min(x - textWidth / 2, width() - textWidth)), fontMetrics().ascent(),
                             texts[tick]);
        }
    }
};

QVBoxLayout* tightColumn(QWidget* widget) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins({});
    column->setSpacing(0);
    return column;
}

class SliderView : public ControlView {
public:
    using ControlView::ControlView;

    QWidget* makeWidget(const Item& item) override {
        auto* widget = new QWidget;
        scale = new Scale;
        bar = new Sized<QProgressBar>(orDefault(item.widthInChars, SLIDER_CHARS), 0);
        bar->setRange(0, SLIDER_STEPS);
        bar->setValue(0);
        bar->setTextVisible(false);
        QVBoxLayout* column = tightColumn(widget);
        column->addWidget(scale);
        column->addWidget(bar);
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return widget;
    }

    Scale* scale = nullptr;
    QProgressBar* bar = nullptr;
};

class NotebookView : public ControlView {
public:
    using ControlView::ControlView;

    QWidget* makeWidget(const Item&) override {
        auto* widget = new QWidget;
        auto* area = new QFrame;
        area->setFrameStyle(QFrame::StyledPanel);
        area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pages_ = new QStackedLayout(area);
        pages_->addWidget(new QWidget);  // shown until a page is
        tabs = new QTabBar;
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        tabs->setUsesScrollButtons(false);
        QVBoxLayout* column = tightColumn(widget);
        column->addWidget(tabs);
        column->addWidget(area);
        widget->setFocusProxy(tabs);
        widget->setFocusPolicy(Qt::TabFocus);
        QObject::connect(tabs, &QTabBar::currentChanged, [this] { notify(BKN_PAGESELECTED); });
        return widget;
    }

    void adopt(QWidget* page) override { pages_->addWidget(page); }

    // Pages are made after the buttons below them, yet Tab must lead from the tabs into the page.
    void showPage(const View& page) {
        pages_->setCurrentWidget(page.widget());
        QWidget* previous = tabs;
        for (Window child : page.handle.children()) {
            QWidget* control = findAs<View>(child)->widget();
            if (control->focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(std::exchange(previous, control), control);
        }
    }

    QTabBar* tabs = nullptr;

private:
    QStackedLayout* pages_ = nullptr;
};

QStringList toQt(const std::vector<std::string>& texts) {
    QStringList result;
    for (const std::string& text : texts) result << gfx::toQt(text);
    return result;
}

}  // namespace

std::shared_ptr<ControlView> makeGauge(Window parent, const Item& item, bool inDialog) {
    switch (item.kind) {
        case Item::Kind::SpinButton: return std::make_shared<SpinView>(parent, item, inDialog);
        case Item::Kind::ScrollBar: return std::make_shared<ScrollBarView>(parent, item, inDialog);
        case Item::Kind::Slider: return std::make_shared<SliderView>(parent, item, inDialog);
        case Item::Kind::Notebook: return std::make_shared<NotebookView>(parent, item, inDialog);
        default: return nullptr;
    }
}

bool isNotebook(Window window) {
    return findAs<NotebookView>(window) != nullptr;
}

}  // namespace impl

using namespace impl;

void SpinButton::setRange(int lowest, int highest) const {
    change<SpinView>(*this, [=](SpinView& view) { view.setChoices({}, lowest, highest); });
}

void SpinButton::setTexts(const std::vector<std::string>& texts) const {
    const QStringList shown = texts.empty() ? QStringList(QString()) : toQt(texts);
    change<SpinView>(*this, [=](SpinView& view) { view.setChoices(shown, 0, static_cast<int>(shown.size()) - 1); });
}

void SpinButton::setValue(int value) const {
    assign<SpinView>(*this, [=](SpinView& view) {
        const QSignalBlocker quiet(view.spin);
        view.spin->setValue(value);
    });
}

int SpinButton::value() const {
    return query<SpinView>(*this, [](SpinView& view) { return view.spin->value(); });
}

void ScrollBar::setRange(int first, int last, int position) const {
    assign<ScrollBarView>(*this, [=](ScrollBarView& view) {
        view.bar->setRange(first, last);
        view.bar->setValue(position);
        view.fitThumb();
    });
}

void ScrollBar::setPosition(int position) const {
    assign<ScrollBarView>(*this, [=](ScrollBarView& view) { view.bar->setValue(position); });
}

void ScrollBar::setThumbSize(int visible, int total) const {
    assign<ScrollBarView>(*this, [=](ScrollBarView& view) {
        view.visible = visible;
        view.total = total;
        view.fitThumb();
    });
}

int ScrollBar::position() const {
    return query<ScrollBarView>(*this, [](ScrollBarView& view) { return view.bar->value(); });
}

int ScrollBar::last() const {
    return query<ScrollBarView>(*this, [](ScrollBarView& view) { return view.bar->maximum(); });
}

void Slider::setScale(const std::vector<std::string>& texts) const {
    assign<SliderView>(*this, [texts = toQt(texts)](SliderView& view) {
        view.scale->texts = texts;
        view.scale->update();
    });
}

void Slider::setProgress(std::int64_t done, std::int64_t total) const {
    const auto steps = total > 0 ? std::clamp<std::int64_t>(done, 0, total) * SLIDER_STEPS / total : 0;
    assign<SliderView>(*this, [=](SliderView& view) { view.bar->setValue(static_cast<int>(steps)); });
}

int Slider::percent() const {
    return query<SliderView>(*this, [](SliderView& view) { return view.bar->value() * 100 / SLIDER_STEPS; });
}

void Notebook::appendTab(std::string_view text) const {
    insertTab(INT_MAX, text);
}

void Notebook::insertTab(int index, std::string_view text) const {
    change<NotebookView>(*this, [index, text = gfx::toQt(text)](NotebookView& view) {
        const QSignalBlocker quiet(view.tabs);
        view.tabs->setTabData(view.tabs->insertTab(index, withMnemonic(text)), text);
        // A hidden tab bar does not tell its layout that it has grown.
        view.tabs->updateGeometry();
    });
}

std::vector<std::string> Notebook::tabs() const {
    return query<NotebookView>(*this, [](NotebookView& view) {
        std::vector<std::string> texts;
        texts.reserve(view.tabs->count());
        for (int i = 0; i < view.tabs->count(); ++i) texts.push_back(gfx::fromQt(view.tabs->tabData(i).toString()));
        return texts;
    });
}

void Notebook::selectTab(int index) const {
    assign<NotebookView>(*this, [=](NotebookView& view) {
        const QSignalBlocker quiet(view.tabs);
        view.tabs->setCurrentIndex(index);
    });
}

int Notebook::selectedTab() const {
    return query<NotebookView>(
        *this, [](NotebookView& view) { return view.tabs->currentIndex(); }, LIT_NONE);
}

void Notebook::showPage(Window page) const {
    assign<NotebookView>(*this, [=](NotebookView& view) {
        if (const auto shown = findAs<View>(page); shown && shown->parent == view.handle) view.showPage(*shown);
    });
}

}  // namespace ui
