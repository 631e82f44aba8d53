// Entries, editors, lists and combo boxes.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include <map>

#include "platform/window/qt/control_view.h"
#include "platform/window/qt/input.h"

namespace ui {
namespace impl {
namespace {

constexpr int ENTRY_CHARS = 20;
constexpr int AREA_CHARS = 40;
constexpr int AREA_LINES = 8;
constexpr QSize ENTRY_PADDING{14, 0};
constexpr QSize COMBO_PADDING{36, 0};
constexpr QSize AREA_PADDING{28, 12};

QString insertedInto(const QString& before, const QString& after) {
    const auto [oldRest, newRest] = std::ranges::mismatch(before, after);
    const auto newEnd =
        std::mismatch(before.rbegin(), std::reverse_iterator(oldRest), after.rbegin(), std::reverse_iterator(newRest))
            .second.base();
    return QString(newRest, newEnd - newRest);
}

// A control with one line to type in.
class LineView : public ControlView {
public:
    LineView(Window parent, const Item& item, bool inDialog)
        : ControlView(parent, item, inDialog), limit(item.textLimit) {
        focusGainedNotice = EN_SETFOCUS;
        focusLostNotice = EN_KILLFOCUS;
    }

    bool takesLetters() const override { return true; }
    QString text() const override { return line->text(); }
    void setText(const QString& text) override {
        line->setText(text);
        line->setCursorPosition(0);
    }

    QLineEdit* line = nullptr;  // a drop-down list has none
    int limit;
    std::function<bool(Window, char)> filter;

protected:
    void watchLine(QLineEdit* watched, Notice changeNotice) {
        line = watched;
        line->setMaxLength(std::numeric_limits<int>::max());
        // Qt reports an edit by the user first, and then any change.
        QObject::connect(line, &QLineEdit::textEdited, [=, this] { edited(changeNotice); });
        QObject::connect(line, &QLineEdit::textChanged, [this] { accepted_ = line->text(); });
    }

private:
    void edited(Notice changeNotice) {
        const QString before = accepted_;
        const QString after = line->text();
        const int cursor = line->cursorPosition();
        const std::string inserted = gfx::fromQt(insertedInto(before, after));
        const int room = limit > 0 ? limit - static_cast<int>(after.size() - inserted.size()) : INT_MAX;
        const int excess = std::max(0, static_cast<int>(inserted.size()) - std::max(room, 0));
        if (filter && !inserted.empty()) {
            // The filter may open a box, behind which the refused text should not show.
            show(before, cursor - static_cast<int>(inserted.size()));
            const auto accepts = filter;
            if (!std::ranges::all_of(inserted, [&](char c) { return accepts(handle, c); })) return;
            show(after, cursor);
        }
        if (excess > 0) show(QString(after).remove(std::max(cursor - excess, 0), excess), cursor - excess);
        if (line->text() != before) notify(changeNotice);
        if (excess > 0) notify(EN_OVERFLOW);
    }

    void show(const QString& text, int cursor) {
        line->setText(text);
        line->setCursorPosition(std::max(cursor, 0));
    }

    QString accepted_;
};

class EntryView : public LineView {
public:
    using LineView::LineView;

    QWidget* makeWidget(const Item& item) override {
        watchLine(new Sized<QLineEdit>(orDefault(item.widthInChars, ENTRY_CHARS), 0, ENTRY_PADDING), EN_CHANGE);
        line->setSizePolicy(widthPolicy(item), QSizePolicy::Fixed);
        line->setAlignment(alignmentOf(style));
        line->setReadOnly(has(style, Style::ReadOnly));
        if (has(style, Style::Masked)) line->setEchoMode(QLineEdit::Password);
        return line;
    }
};

class EditorWidget : public Sized<QPlainTextEdit> {
public:
    using Sized::Sized;

    int length() const { return document()->characterCount() - 1; }

    int limit = 0;
    std::function<void()> overflow;

private:
    int room() const {
        const QTextCursor cursor = textCursor();
        return limit > 0 ? std::max(0, limit - length() + cursor.selectionEnd() - cursor.selectionStart()) : INT_MAX;
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool types = !event->text().isEmpty() && (event->text()[0].isPrint() || event->text()[0] == u'\r');
        if (types && room() == 0) return overflow();
        Sized::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override {
        const QString text = source->text().remove(u'\r');
        const int fits = room();
        insertPlainText(text.left(fits));
        if (text.size() > fits) overflow();
    }
};

class EditorView : public ControlView {
public:
    using ControlView::ControlView;

    bool takesLetters() const override { return true; }

    QWidget* makeWidget(const Item& item) override {
        focusGainedNotice = EN_SETFOCUS;
        focusLostNotice = EN_KILLFOCUS;
        editor = new EditorWidget(orDefault(item.widthInChars, AREA_CHARS), orDefault(item.heightInLines, AREA_LINES),
                                  AREA_PADDING);
        editor->limit = item.textLimit;
        editor->overflow = [this] { notify(EN_OVERFLOW); };
        editor->setReadOnly(has(style, Style::ReadOnly));
        editor->setLineWrapMode(has(style, Style::WordWrap) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QObject::connect(editor, &QPlainTextEdit::textChanged, [this] { notify(MLN_CHANGE); });
        return editor;
    }

    // The plain text that Qt offers has lost its non-breaking spaces.
    QString text() const override {
        QString text = editor->document()->toRawText();
        return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    }

    void setText(const QString& text) override {
        const QSignalBlocker quiet(editor);
        editor->setPlainText(text);
    }

    void replace(int from, int to, const QString& text) {
        const QSignalBlocker quiet(editor);
        QTextCursor cursor(editor->document());
        cursor.setPosition(std::clamp(from, 0, editor->length()));
        cursor.setPosition(std::clamp(to, 0, editor->length()), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

    EditorWidget* editor = nullptr;

private:
    bool enter(const Key& key) override { return giveKeyToWidget(*editor, key); }
};

// Keeps a list view from asking every item for its size whenever one is inserted or removed, which made filling a list
// cost the square of its length. Each item is measured once, as it comes or changes; while all have one height, the
// view lays itself out from the size of one, made as wide as the widest item. Items of differing heights are laid out
// one by one, as before. Painting is left to the view's own delegate.
class EvenItems : public QAbstractItemDelegate {
public:
    explicit EvenItems(QListView& view) : QAbstractItemDelegate(&view), view_(view), inner_(view.itemDelegate()) {
        QAbstractItemModel* model = view.model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (stale_ || !viewLives()) return;
            if (first > static_cast<int>(sizes_.size())) return forgetAll();
            sizes_.insert(sizes_.begin() + first, last - first + 1, QSize());
            measure(first, last);
        });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    if (stale_ || !viewLives()) return;
                    if (last >= static_cast<int>(sizes_.size())) return forgetAll();
                    forget(first, last);
                    sizes_.erase(sizes_.begin() + first, sizes_.begin() + last + 1);
                    view_.setUniformItemSizes(heights_.size() <= 1);
                });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (!stale_ && viewLives()) measure(from.row(), to.row());
        });
        // After a reset the items are measured again only when the view next asks.
        connect(model, &QAbstractItemModel::modelReset, this, &EvenItems::forgetAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, &EvenItems::forgetAll);
        connect(model, &QAbstractItemModel::rowsMoved, this, &EvenItems::forgetAll);
        view.installEventFilter(this);
        view.setItemDelegate(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (inner_) inner_->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!inner_) return {};
        if (stale_) const_cast<EvenItems*>(this)->measureAll();
        const bool known = index.row() < static_cast<int>(sizes_.size()) && sizes_[index.row()].isValid();
        QSize size = known ? sizes_[index.row()] : inner_->sizeHint(option, index);
        if (view_.uniformItemSizes() && !widths_.empty()) size.setWidth(widths_.rbegin()->first);
        return size;
    }

private:
    // The view's own options for its items are for it and its kind alone.
    struct Options : QListView {
        using QListView::initViewItemOption;
    };

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) forgetAll();
        return QAbstractItemDelegate::eventFilter(watched, event);
    }

    // The model may outlive its view, and tell of its rows as the view goes away, when only the view's widget is left.
    bool viewLives() const { return qobject_cast<const QListView*>(&view_) != nullptr; }

    void forgetAll() {
        stale_ = true;
        if (viewLives()) view_.setUniformItemSizes(false);
    }

    void measureAll() {
        stale_ = false;
        widths_.clear();
        heights_.clear();
        sizes_.assign(view_.model()->rowCount(view_.rootIndex()), QSize());
        measure(0, static_cast<int>(sizes_.size()) - 1);
    }

    void forget(int first, int last) {
        for (int row = std::max(first, 0); row <= last && row < static_cast<int>(sizes_.size()); ++row) {
            if (!sizes_[row].isValid()) continue;
            for (auto [counts, value] : {std::pair(&widths_, sizes_[row].width()), {&heights_, sizes_[row].height()}}) {
                if (--(*counts)[value] == 0) counts->erase(value);
            }
            sizes_[row] = QSize();
        }
    }

    void measure(int first, int last) {
        if (!inner_) return;
        forget(first, last);
        QStyleOptionViewItem option;
        (view_.*static_cast<void (QListView::*)(QStyleOptionViewItem*) const>(&Options::initViewItemOption))(&option);
        for (int row = std::max(first, 0); row <= last && row < static_cast<int>(sizes_.size()); ++row) {
            const QSize size =
                inner_->sizeHint(option, view_.model()->index(row, view_.modelColumn(), view_.rootIndex()));
            sizes_[row] = size;
            ++widths_[size.width()];
            ++heights_[size.height()];
        }
        view_.setUniformItemSizes(heights_.size() <= 1);
    }

    QListView& view_;
    QPointer<QAbstractItemDelegate> inner_;
    // Each item's size, and how many items have each width and each height; none is known while stale.
    bool stale_ = true;
    std::vector<QSize> sizes_;
    std::map<int, int> widths_;
    std::map<int, int> heights_;
};

// What lists and combo boxes have in common.
class Choices {
public:
    virtual ~Choices() = default;
    virtual QAbstractItemModel& model() const = 0;
    virtual void select(int index, bool selected) = 0;
    virtual std::vector<int> selections() const = 0;
    virtual void scrollToTop(int) {}
    // Runs a change of the items without a notice, and keeps Qt from choosing an item of its own accord.
    virtual void edit(const std::function<void()>& work) = 0;

    int count() const { return model().rowCount(); }
    QModelIndex at(int index) const { return model().index(index, 0); }
    std::string itemText(int index) const { return gfx::fromQt(at(index).data().toString()); }
    void insert(int index, const QString& text) {
        if (index < 0 || index > count()) index = count();
        model().insertRow(index);
        model().setData(at(index), text);
    }
};

class ListView : public ControlView, public Choices {
public:
    using ControlView::ControlView;

    QWidget* makeWidget(const Item& item) override {
        focusGainedNotice = LN_SETFOCUS;
        focusLostNotice = LN_KILLFOCUS;
        list_ = new Sized<QListWidget>(orDefault(item.widthInChars, AREA_CHARS),
                                       orDefault(item.heightInLines, AREA_LINES), AREA_PADDING);
        if (has(style, Style::Multiple)) list_->setSelectionMode(QAbstractItemView::MultiSelection);
        new EvenItems(*list_);
        QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] { notify(LN_SELECT); });
        QObject::connect(list_, &QListWidget::doubleClicked, [this] { notify(LN_ENTER); });
        return list_;
    }

    QAbstractItemModel& model() const override { return *list_->model(); }

    void select(int index, bool selected) override {
        const QSignalBlocker quiet(list_);
        if (index == LIT_NONE) list_->clearSelection();
        if (!list_->item(index)) return;
        if (selected) list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        list_->item(index)->setSelected(selected);
    }

    std::vector<int> selections() const override {
        std::vector<int> rows;
        for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
        std::ranges::sort(rows);
        return rows;
    }

    void scrollToTop(int index) override { list_->scrollTo(at(index), QAbstractItemView::PositionAtTop); }

    void edit(const std::function<void()>& work) override {
        const QSignalBlocker quiet(list_);
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        work();
        for (QListWidgetItem* item : list_->selectedItems()) item->setSelected(selected.contains(item));
    }

private:
    // Enter presses the dialog's default button, as it does from any control that has no use for it; only a list in a
    // dialog without one tells its owner.
    bool enter(const Key&) override {
        if (!inDialog || selections().empty() || defaultButtonFor(parent)) return false;
        notify(LN_ENTER);
        return true;
    }

    QListWidget* list_ = nullptr;
};

class ComboView : public LineView, public Choices {
public:
    using LineView::LineView;

    QWidget* makeWidget(const Item& item) override {
        combo_ = new Sized<QComboBox>(orDefault(item.widthInChars, ENTRY_CHARS), 0, COMBO_PADDING);
        combo_->setSizePolicy(widthPolicy(item), QSizePolicy::Fixed);
        if (!has(style, Style::ReadOnly)) {
            combo_->setEditable(true);
            combo_->setCompleter(nullptr);
            combo_->setInsertPolicy(QComboBox::NoInsert);
            watchLine(combo_->lineEdit(), CBN_EFCHANGE);
        }
        if (auto* popup = qobject_cast<QListView*>(combo_->view())) new EvenItems(*popup);
        QObject::connect(combo_, &QComboBox::activated, [this] { notify(CBN_LBSELECT); });
        return combo_;
    }

    QString text() const override { return combo_->currentText(); }
    void setText(const QString& text) override {
        combo_->setCurrentIndex(combo_->findText(text));
        if (line) LineView::setText(text);
    }

    QAbstractItemModel& model() const override { return *combo_->model(); }

    void select(int index, bool selected) override {
        if (selected || index == combo_->currentIndex()) combo_->setCurrentIndex(selected ? index : LIT_NONE);
    }

    std::vector<int> selections() const override {
        return combo_->currentIndex() == LIT_NONE ? std::vector<int>() : std::vector{combo_->currentIndex()};
    }

    void edit(const std::function<void()>& work) override {
        const QPersistentModelIndex chosen = at(combo_->currentIndex());
        const QString typed = text();
        work();
        combo_->setCurrentIndex(chosen.row());
        if (line && text() != typed) LineView::setText(typed);
    }

private:
    QComboBox* combo_ = nullptr;
};

template <class Work>
void editChoices(Window list, Work work) {
    change<Choices>(list, [work = std::move(work)](Choices& choices) { choices.edit([&] { work(choices); }); });
}

}  // namespace

std::shared_ptr<ControlView> makeFieldOrList(Window parent, const Item& item, bool inDialog) {
    switch (item.kind) {
        case Item::Kind::Entry: return std::make_shared<EntryView>(parent, item, inDialog);
        case Item::Kind::Editor: return std::make_shared<EditorView>(parent, item, inDialog);
        case Item::Kind::List: return std::make_shared<ListView>(parent, item, inDialog);
        case Item::Kind::ComboBox: return std::make_shared<ComboView>(parent, item, inDialog);
        default: return nullptr;
    }
}

}  // namespace impl

using namespace impl;

void Entry::setLimit(int characters) const {
    assign<LineView>(*this, [=](LineView& view) { view.limit = characters; });
}

void Entry::setReadOnly(bool readOnly) const {
    assign<LineView>(*this, [=](LineView& view) {
        if (view.line) view.line->setReadOnly(readOnly);
    });
}

bool Entry::isReadOnly() const {
    return query<LineView>(*this, [](LineView& view) { return !view.line || view.line->isReadOnly(); });
}

void Entry::setFilter(std::function<bool(Window, char)> accepts) const {
    assign<LineView>(*this, [accepts = std::move(accepts)](LineView& view) { view.filter = accepts; });
}

void Entry::selectAll() const {
    change<LineView>(*this, [](LineView& view) {
        if (view.line) view.line->selectAll();
    });
}

void Editor::setLimit(int characters) const {
    assign<EditorView>(*this, [=](EditorView& view) { view.editor->limit = characters; });
}

void Editor::setReadOnly(bool readOnly) const {
    assign<EditorView>(*this, [=](EditorView& view) { view.editor->setReadOnly(readOnly); });
}

int Editor::length() const {
    return query<EditorView>(*this, [](EditorView& view) { return view.editor->length(); });
}

void Editor::append(std::string_view text) const {
    change<EditorView>(*this, [text = gfx::toQt(text)](EditorView& view) {
        view.replace(INT_MAX, INT_MAX, text);
        view.editor->moveCursor(QTextCursor::End);
    });
}

void Editor::appendLine(std::string_view text) const {
    change<EditorView>(*this, [text = gfx::toQt(text)](EditorView& view) {
        view.replace(INT_MAX, INT_MAX, view.editor->length() == 0 ? text : u'\n' + text);
        view.editor->moveCursor(QTextCursor::End);
    });
}

void Editor::erase(int from, int count) const {
    change<EditorView>(*this, [=](EditorView& view) { view.replace(from, from + count, {}); });
}

void Editor::cut() const {
    change<EditorView>(*this, [](EditorView& view) { view.editor->cut(); });
}

void Editor::copy() const {
    change<EditorView>(*this, [](EditorView& view) { view.editor->copy(); });
}

void Editor::paste() const {
    change<EditorView>(*this, [](EditorView& view) { view.editor->paste(); });
}

int List::count() const {
    return query<Choices>(*this, &Choices::count);
}

void List::append(std::string_view text) const {
    insert(LIT_NONE, text);
}

void List::insert(int index, std::string_view text) const {
    editChoices(*this, [index, text = gfx::toQt(text)](Choices& choices) { choices.insert(index, text); });
}

void List::remove(int index) const {
    editChoices(*this, [=](Choices& choices) { choices.model().removeRow(index); });
}

void List::clear() const {
    setItems({});
}

void List::setItems(std::vector<std::string> texts) const {
    editChoices(*this, [texts = std::move(texts)](Choices& choices) {
        choices.select(LIT_NONE, true);
        choices.model().removeRows(0, choices.count());
        for (const std::string& text : texts) choices.insert(LIT_NONE, gfx::toQt(text));
    });
}

std::vector<std::string> List::items() const {
    return query<Choices>(*this, [](Choices& choices) {
        std::vector<std::string> texts;
        texts.reserve(choices.count());
        for (int i = 0; i < choices.count(); ++i) texts.push_back(choices.itemText(i));
        return texts;
    });
}

std::string List::itemText(int index) const {
    return query<Choices>(*this, [=](Choices& choices) { return choices.itemText(index); });
}

void List::setItemText(int index, std::string_view text) const {
    editChoices(
        *this, [index, text = gfx::toQt(text)](Choices& choices) { choices.model().setData(choices.at(index), text); });
}

void List::select(int index, bool selected) const {
    change<Choices>(*this, [=](Choices& choices) { choices.select(index, selected); });
}

int List::selection() const {
    const std::vector<int> all = selections();
    return all.empty() ? LIT_NONE : all.front();
}

std::vector<int> List::selections() const {
    return query<Choices>(*this, &Choices::selections);
}

void List::scrollToTop(int index) const {
    assign<Choices>(*this, [=](Choices& choices) { choices.scrollToTop(index); });
}

}  // namespace ui
