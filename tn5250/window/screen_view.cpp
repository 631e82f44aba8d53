#include "tn5250/window/screen_view.h"

#include "platform/window/system.h"
#include "tn5250/window/settings.h"

namespace tn5250 {
namespace {

constexpr ui::Id STATUS_ID = 21;
constexpr ui::Tone BELL{1000, 10};
constexpr int INSERT_X = 20, INHIBITED_X = 140, MESSAGE_X = 270, STATUS_BASELINE = 5;
constexpr int DRAG_SCROLL_STEP = 3;
constexpr ScreenSize SMALLEST_VIEW{5, 20};

int floorDivide(int value, int by) {
    return value >= 0 ? value / by : (value - by + 1) / by;
}

void setBar(ui::ScrollBar bar, int origin, int visible, int total) {
    bar.setRange(0, total - visible, origin);
    bar.setThumbSize(visible, total);
}

}  // namespace

ScreenView::ScreenView(ui::Frame frame, const Options& options)
    : frame_(frame),
      client_(frame.client()),
      options_(options),
      statusHeight_(ui::systemMetrics().characterHeight + 2) {
    status_ = ui::createWindow({.parent = client_, .id = STATUS_ID, .className = "STATUS"},
                               std::bind_front(&ScreenView::StatusProc, this));
    status_.setBackground(gfx::CLR_BLUE);
    CreatePresentationSpace(STANDARD_SIZE, loadCellSize());
}

void ScreenView::CreatePresentationSpace(ScreenSize size, std::optional<ui::Size> cell) {
    cells_.reset();
    cells_ = std::make_unique<ui::TextCells>(client_, size.rows, size.columns);
    setCellSize(cell.value_or(cellSize()));
}

ui::Reply ScreenView::StatusProc(ui::Window window, ui::Message& message) {
    if (message.id != ui::WM_PAINT) return ui::defaultProc(window, message);
    gfx::PresentationSpace& ps = message.get(ui::WM_PAINT).ps;
    const int baseline = (window.size().height - statusHeight_) / 2 + STATUS_BASELINE;
    ps.setColour(gfx::CLR_WHITE);
    ps.drawText({INSERT_X, baseline}, indicators_.insertMode ? "Insert-On" : "Insert-Off");
    if (indicators_.inputInhibited) ps.drawText({INHIBITED_X, baseline}, "XSYS");
    if (indicators_.messageWaiting) ps.drawText({MESSAGE_X, baseline}, "Message Waiting");
    return 0;
}

void ScreenView::resize(ScreenSize size) {
    client_.post(DRAW, [this, size] { CreatePresentationSpace(size, cellSize()); });
}

void ScreenView::showCells(int first, std::span<const Cell> cells) {
    std::vector<ui::Cell> copy;
    for (const Cell& cell : cells) copy.push_back({cell.character, cell.colours, cell.extended});
    client_.post(DRAW, [this, first, copy = std::move(copy)] { cells_->write(first, copy); });
}

void ScreenView::showCursor(int position) {
    client_.post(DRAW, [this, position] {
        cells_->setCursor({position / cells_->columns(), position % cells_->columns()});
    });
}

void ScreenView::showIndicators(Indicators indicators) {
    client_.post(DRAW, [this, indicators] {
        indicators_ = indicators;
        status_.invalidate();
        SetCursorShape();
    });
}

void ScreenView::beep() {
    if (options_.bell) ui::beep(BELL);
}

void ScreenView::setCellSize(ui::Size size) {
    cells_->setCellSize(size);
    SetCursorShape();
    refitFrame();
}

void ScreenView::SetCursorShape() {
    constexpr int UNDERLINE_PARTS = 5;
    const int height = cellSize().height;
    const bool block = indicators_.insertMode || options_.blockCursor;
    cells_->setCursorShape({block ? 0 : height - height / UNDERLINE_PARTS - 1, height, cursorVisible_});
}

void ScreenView::blinkCursor() {
    if (!options_.blinkCursor) return;
    cursorVisible_ = !cursorVisible_;
    SetCursorShape();
}

ui::Size ScreenView::wholeScreen() const {
    return {cells_->columns() * cellSize().width, cells_->rows() * cellSize().height + statusHeight_};
}

// The window manager keeps the frame to whole cells: resizing it from WM_SIZE would fight with the user's drag.
void ScreenView::refitFrame() {
    frame_.verticalScrollBar().hide();
    frame_.horizontalScrollBar().hide();
    const ui::Size cell = cellSize(), desktop = ui::systemMetrics().screen;
    const ui::Size whole = frame_.sizeForClient(wholeScreen());
    frame_.setSizeIncrement(cell, frame_.sizeForClient({0, statusHeight_}));
    frame_.setMinimumSize(frame_.sizeForClient({SMALLEST_VIEW.columns * cell.width, SMALLEST_VIEW.rows * cell.height}));
    frame_.setMaximumSize(whole);
    frame_.resize({std::min(whole.width, desktop.width), std::min(whole.height, desktop.height)});
    keepOnScreen();
    fit();
}

// A frame that grew past an edge of the screen comes back, its title bar first.
void ScreenView::keepOnScreen() {
    if (frame_.state() != ui::FrameState::Normal) return;
    const ui::SystemMetrics metrics = ui::systemMetrics();
    const ui::Rect placed = frame_.rect();
    const int border = metrics.border;
    const int rightmost = std::max(border, metrics.screen.width - border - placed.width());
    const int highest = metrics.screen.height - metrics.titleBarHeight - border - placed.height();
    const ui::Point corner{std::clamp(placed.left, border, rightmost), std::min(std::max(placed.bottom, 0), highest)};
    if (corner != placed.corner()) frame_.move(corner);
}

void ScreenView::fit() {
    const ui::Size cell = cellSize(), whole = wholeScreen();
    // Judged by the room that there would be without the bars, so that showing one cannot change the answer. A bar
    // that one direction needs can take the room that the other direction had just enough of.
    const int bar = ui::systemMetrics().scrollBarWidth;
    const ui::ScrollBar vertical = frame_.verticalScrollBar(), horizontal = frame_.horizontalScrollBar();
    const int width = client_.size().width + (vertical.isVisible() ? bar : 0);
    const int height = client_.size().height + (horizontal.isVisible() ? bar : 0);
    const bool narrow = width < whole.width, low = height < whole.height;
    vertical.show(low || (narrow && height - bar < whole.height));
    horizontal.show(narrow || (low && width - bar < whole.width));

    const ui::Size client = client_.size();
    visible_ = {std::clamp((client.height - statusHeight_) / cell.height, 1, cells_->rows()),
                std::clamp(client.width / cell.width, 1, cells_->columns())};
    status_.setRect({0, 0, client.width, client.height - visible_.rows * cell.height});
    ScrollView(0, 0);
}

GridPoint ScreenView::WindowPointToCell(ui::Point point) const {
    return {cells_->origin().column + floorDivide(point.x, cellSize().width),
            cells_->origin().row + floorDivide(client_.size().height - 1 - point.y, cellSize().height)};
}

void ScreenView::ScrollView(int columns, int rows) {
    const ui::CellPosition origin{
        std::clamp(cells_->origin().row + rows, 0, cells_->rows() - visible_.rows),
        std::clamp(cells_->origin().column + columns, 0, cells_->columns() - visible_.columns)};
    cells_->setOrigin(origin);
    setBar(frame_.verticalScrollBar(), origin.row, visible_.rows, cells_->rows());
    setBar(frame_.horizontalScrollBar(), origin.column, visible_.columns, cells_->columns());
}

void ScreenView::scroll(const ui::Scroll& request, bool vertical) {
    const int page = (vertical ? visible_.rows : visible_.columns) - 1;
    int delta = 0;
    switch (request.command) {
        case ui::SB_LINEUP: delta = -1; break;
        case ui::SB_LINEDOWN: delta = 1; break;
        case ui::SB_PAGEUP: delta = -page; break;
        case ui::SB_PAGEDOWN: delta = page; break;
        case ui::SB_SLIDERPOSITION:
            delta = request.position - (vertical ? cells_->origin().row : cells_->origin().column);
            break;
        default: return;
    }
    vertical ? ScrollView(0, delta) : ScrollView(delta, 0);
}

void ScreenView::scrollTowards(GridPoint cell) {
    const auto step = [](int offset, int visible) {
        return offset < 0 ? -DRAG_SCROLL_STEP : offset >= visible - 1 ? DRAG_SCROLL_STEP : 0;
    };
    ScrollView(step(cell.column - cells_->origin().column, visible_.columns),
               step(cell.row - cells_->origin().row, visible_.rows));
}

}  // namespace tn5250
