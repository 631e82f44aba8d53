#include "tn5250/screen/display.h"

#include <utility>

namespace tn5250 {
namespace {

// On black: blue, light green, white, light red, light cyan, yellow, light magenta, light blue, dark grey.
constexpr std::array<uint8_t, colour_word::COLOUR + 1> COLOURS = {0x01, 0x0A, 0x0F, 0x0C, 0x0B, 0x0E, 0x0D, 0x09, 0x08};
constexpr uint8_t WHITE_ON_CYAN = 0x3F;

constexpr uint8_t extendedByteOf(ColourWord word) {
    if (word & colour_word::BLINK) return Cell::BLINK;
    return (word & colour_word::REVERSE ? Cell::REVERSE : 0) | (word & colour_word::UNDERLINE ? Cell::UNDERLINE : 0);
}

constexpr Cell cellOf(uint8_t character, ColourWord word) {
    const uint8_t shown = word == colour_word::HIDDEN ? ' ' : character;
    return {shown, COLOURS[word & colour_word::COLOUR], extendedByteOf(word)};
}

}  // namespace

Display::Display(DisplayDevice& device) : device_(device), shadow_(size_.positions()), shown_(shadow_) {}

void Display::ResizePresentationSpace(ScreenSize size) {
    size_ = size;
    shadow_.assign(size.positions(), {});
    shown_ = shadow_;
    mark_.reset();
    device_.resize(size);
}

void Display::WriteCells(int start, std::span<const uint8_t> characters, std::span<const ColourWord> words) {
    if (!size_.contains(start)) return;
    auto cell = shadow_.begin() + start;
    for (size_t i = 0; i < characters.size(); ++i) {
        *cell = cellOf(characters[i], words[i]);
        if (++cell == shadow_.end()) cell = shadow_.begin();
    }
    dirty_ = true;
}

void Display::FlushDisplay() {
    ShowMark();
    if (dirty_) ShowChangedCells();
    ResetDirtyRange();
    if (std::exchange(bellRequested_, false)) SoundBell();
}

void Display::ClearShadowBuffer() {
    std::ranges::fill(shadow_, cellOf(' ', 0));
    mark_.reset();
    ShowChangedCells();
    ResetDirtyRange();
}

void Display::ShowChangedCells() {
    const auto first = std::ranges::mismatch(shadow_, shown_).in1;
    if (first == shadow_.end()) return;
    const auto end = std::mismatch(shadow_.rbegin(), shadow_.rend(), shown_.rbegin()).first.base();
    const auto offset = first - shadow_.begin();
    std::copy(first, end, shown_.begin() + offset);
    device_.showCells(static_cast<int>(offset), {first, end});
}

void Display::ShowWholeBuffer() {
    shown_ = shadow_;
    device_.showCells(0, shown_);
}

void Display::SoundBell(Bell when) {
    if (when == Bell::Deferred) {
        bellRequested_ = true;
    } else {
        device_.beep();
    }
}

void Display::setIndicator(bool Indicators::*indicator, bool on) {
    if (std::exchange(indicators_.*indicator, on) != on) device_.showIndicators(indicators_);
}

GridPoint Display::onScreen(GridPoint point) const {
    return {std::clamp(point.column, 0, size_.columns - 1), std::clamp(point.row, 0, size_.rows - 1)};
}

void Display::startMark(GridPoint anchor) {
    mark_ = {onScreen(anchor), onScreen(anchor)};
}

void Display::extendMark(GridPoint corner) {
    if (mark_) mark_->corner = onScreen(corner);
}

bool Display::removeMark() {
    return std::exchange(mark_, std::nullopt).has_value();
}

std::vector<int> Display::markedRowStarts() const {
    std::vector<int> starts;
    if (!mark_) return starts;
    const GridPoint corner = mark_->topLeft();
    for (int i = 0; i < mark_->height(); ++i) starts.push_back((corner.row + i) * size_.columns + corner.column);
    return starts;
}

void Display::ShowMark() {
    for (const int start : markedRowStarts()) {
        for (Cell& cell : std::span(shadow_).subspan(start, mark_->width())) cell.colours = WHITE_ON_CYAN;
        dirty_ = true;
    }
}

std::vector<std::string> Display::markedRows() const {
    std::vector<std::string> rows;
    for (const int start : markedRowStarts()) {
        std::string& row = rows.emplace_back();
        for (const Cell& cell : std::span(shown_).subspan(start, mark_->width())) {
            row += cell.character == 0 ? ' ' : static_cast<char>(cell.character);
        }
    }
    return rows;
}

}  // namespace tn5250
