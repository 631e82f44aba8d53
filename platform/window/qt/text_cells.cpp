#include "platform/window/text_cells.h"

#include <QTimer>

#include "platform/window/qt/cell_glyphs.h"
#include "platform/window/qt/view.h"
#include "platform/window/system.h"

namespace ui {
namespace {

constexpr Size CELL_SIZES[] = {{6, 11}, {7, 14}, {8, 16}, {9, 18}, {10, 20}, {12, 23}, {14, 27}, {16, 31}};
constexpr Size USUAL_CELL_SIZE{9, 18};
// A text screen of so many columns and rows, as a display shows at start-up.
constexpr Size TEXT_SCREEN{80, 25};
constexpr std::chrono::milliseconds BLINK_PERIOD{500};

constexpr QRgb CELL_COLOURS[] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int BRIGHT_WHITE = 15;

struct Picture {
    std::vector<Cell> cells;
    Size cellSize;
    CellPosition origin;
    CellPosition cursor;
    CursorShape cursorShape;
};

// The display's own cell: the usual one, or on a screen too small for a text screen of it (as one enlarged by
// QT_SCALE_FACTOR is) the largest that fits.
Size displayCellSize() {
    const Size screen = systemMetrics().screen;
    Size chosen = CELL_SIZES[0];
    for (const Size cell : CELL_SIZES) {
        const bool fits =
            cell.width * TEXT_SCREEN.width <= screen.width && cell.height * TEXT_SCREEN.height <= screen.height;
        if (fits && cell.width <= USUAL_CELL_SIZE.width && cell.height <= USUAL_CELL_SIZE.height) chosen = cell;
    }
    return chosen;
}

}  // namespace

// Any thread changes `wanted_`. The toolkit thread copies it to `shown_` and repaints the cells that differ.
class TextCells::Grid : public std::enable_shared_from_this<Grid> {
public:
    Grid(Window window, int rows, int columns) : window(window), rows(rows), columns(columns) {
        wanted_.cells.resize(static_cast<size_t>(rows) * columns);
        wanted_.cellSize = displayCellSize();
        shown_ = wanted_;
    }

    template <class Work>
    auto read(Work work) {
        const std::lock_guard lock(mutex_);
        return std::invoke(work, wanted_);
    }

    template <class Work>
    void modify(Work work) {
        read(work);
        if (!showPending_.exchange(true)) withCanvas([](Grid& grid, impl::Canvas& canvas) { grid.show(canvas); });
    }

    void attach() {
        withCanvas([](Grid& grid, impl::Canvas& canvas) {
            canvas.overlay = [weak = grid.weak_from_this()](QPainter& painter, const QRect& area) {
                painter.fillRect(area, Qt::black);
                if (const auto self = weak.lock()) self->paint(painter, area);
            };
            canvas.widget()->update();
        });
    }

    const Window window;
    const int rows;
    const int columns;

private:
    template <class Work>
    void withCanvas(Work work) {
        impl::change<impl::Canvas>(window,
                                   [self = shared_from_this(), work](impl::Canvas& canvas) { work(*self, canvas); });
    }

    QRect rectOf(CellPosition at) const {
        const auto [width, height] = shown_.cellSize;
        return {(at.column - shown_.origin.column) * width, (at.row - shown_.origin.row) * height, width, height};
    }

    template <class Test>
    QRect boundsOfCells(Test test) const {
        QRect bounds;
        for (int i = 0; i < rows * columns; ++i) {
            if (test(i)) bounds |= rectOf({i / columns, i % columns});
        }
        return bounds;
    }

    QRect blinkingArea() const {
        return boundsOfCells([&](int i) { return shown_.cells[i].attributes & Cell::BLINK; });
    }

    void show(impl::Canvas& canvas) {
        showPending_ = false;
        const Picture before = std::exchange(shown_, read([](const Picture& picture) { return picture; }));
        QWidget& widget = *canvas.widget();
        if (before.cellSize != shown_.cellSize) font_.reset();
        if (before.cellSize != shown_.cellSize || before.origin != shown_.origin) widget.update();
        widget.update(boundsOfCells([&](int i) { return before.cells[i] != shown_.cells[i]; }));
        if (before.cursor != shown_.cursor || before.cursorShape != shown_.cursorShape) {
            widget.update(rectOf(before.cursor));
            widget.update(rectOf(shown_.cursor));
        }
        keepBlinking(widget);
    }

    // The timer runs only while something blinks.
    void keepBlinking(QWidget& widget) {
        if (blinkPending_ || blinkingArea().isEmpty()) return;
        blinkPending_ = true;
        QTimer::singleShot(BLINK_PERIOD, &widget, [weak = weak_from_this(), &widget] {
            const auto self = weak.lock();
            if (!self) return;
            const QRect area = self->blinkingArea();
            self->blinkPending_ = false;
            self->blinkedOut_ = !self->blinkedOut_ && !area.isEmpty();
            widget.update(area);
            self->keepBlinking(widget);
        });
    }

    void paint(QPainter& painter, const QRect& area) {
        const auto [width, height] = shown_.cellSize;
        if (!font_) font_ = impl::fontForCell({width, height});
        const CellPosition origin = shown_.origin;
        const int lastRow = std::min(rows - 1, origin.row + area.bottom() / height);
        const int lastColumn = std::min(columns - 1, origin.column + area.right() / width);
        for (int row = origin.row + area.top() / height; row <= lastRow; ++row) {
            for (int column = origin.column + area.left() / width; column <= lastColumn; ++column) {
                paintCell(painter, {row, column});
            }
        }
    }

    void paintCell(QPainter& painter, CellPosition at) const {
        const Cell& cell = shown_.cells[at.row * columns + at.column];
        const QRect rect = rectOf(at);
        QColor ink(CELL_COLOURS[cell.colours & 0x0F]);
        QColor ground(CELL_COLOURS[cell.colours >> 4]);
        if (cell.attributes & Cell::REVERSE) std::swap(ink, ground);
        paintFace(painter, rect, cell, ink, ground);

        const CursorShape& shape = shown_.cursorShape;
        if (at != shown_.cursor || !shape.visible) return;
        const QColor white(CELL_COLOURS[BRIGHT_WHITE]);
        const bool onWhite = ground == white;
        painter.save();
        painter.setClipRect(rect & QRect(rect.left(), rect.top() + shape.firstLine, rect.width(),
                                         shape.lastLine - shape.firstLine + 1));
        paintFace(painter, rect, cell, onWhite ? white : Qt::black, onWhite ? Qt::black : white);
        painter.restore();
    }

    void paintFace(QPainter& painter, const QRect& rect, const Cell& cell, QColor ink, QColor ground) const {
        painter.fillRect(rect, ground);
        if (cell.attributes & Cell::UNDERLINE) painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, ink);
        if (cell.attributes & Cell::BLINK && blinkedOut_) return;
        impl::drawCellGlyph(painter, rect, static_cast<char>(cell.character), *font_, ink);
    }

    std::mutex mutex_;
    Picture wanted_;
    std::atomic<bool> showPending_ = false;

    Picture shown_;
    std::optional<gfx::Font> font_;
    bool blinkPending_ = false;
    bool blinkedOut_ = false;
};

std::span<const Size> TextCells::cellSizes() {
    return CELL_SIZES;
}

TextCells::TextCells(Window window, int rows, int columns) : grid_(std::make_shared<Grid>(window, rows, columns)) {
    grid_->attach();
}

TextCells::~TextCells() = default;

int TextCells::rows() const {
    return grid_->rows;
}

int TextCells::columns() const {
    return grid_->columns;
}

void TextCells::write(int first, std::span<const Cell> cells) {
    const int count = std::min(static_cast<int>(cells.size()), rows() * columns() - first);
    if (first < 0 || count <= 0) return;
    grid_->modify([&](Picture& picture) { std::ranges::copy(cells.first(count), picture.cells.begin() + first); });
}

std::vector<Cell> TextCells::read(int first, int count) const {
    count = std::min(count, rows() * columns() - first);
    if (first < 0 || count <= 0) return {};
    return grid_->read([&](const Picture& picture) {
        return std::vector(picture.cells.begin() + first, picture.cells.begin() + first + count);
    });
}

Size TextCells::cellSize() const {
    return grid_->read(&Picture::cellSize);
}

void TextCells::setCellSize(Size size) {
    const auto distance = [&](Size offered) {
        return std::abs(offered.width - size.width) + std::abs(offered.height - size.height);
    };
    grid_->modify([&](Picture& picture) { picture.cellSize = std::ranges::min(CELL_SIZES, {}, distance); });
}

CellPosition TextCells::origin() const {
    return grid_->read(&Picture::origin);
}

void TextCells::setOrigin(CellPosition origin) {
    grid_->modify([&](Picture& picture) { picture.origin = {std::max(origin.row, 0), std::max(origin.column, 0)}; });
}

CellPosition TextCells::cursor() const {
    return grid_->read(&Picture::cursor);
}

void TextCells::setCursor(CellPosition position) {
    grid_->modify([&](Picture& picture) { picture.cursor = position; });
}

CursorShape TextCells::cursorShape() const {
    return grid_->read(&Picture::cursorShape);
}

void TextCells::setCursorShape(CursorShape shape) {
    grid_->modify([&](Picture& picture) { picture.cursorShape = shape; });
}

}  // namespace ui
