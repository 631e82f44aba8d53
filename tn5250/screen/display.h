// What the operator sees. All drawing goes to a shadow buffer, and only the changed range reaches the device.
// It is part of the session, and either thread reaches it through the session's locked view.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tn5250/screen/attribute.h"
#include "tn5250/screen/geometry.h"

namespace tn5250 {

struct Cell {
    static constexpr uint8_t BLINK = 0x20;
    static constexpr uint8_t REVERSE = 0x40;
    static constexpr uint8_t UNDERLINE = 0x80;

    bool operator==(const Cell&) const = default;

    uint8_t character = 0;
    uint8_t colours = 0;  // the background in the high four bits
    uint8_t extended = 0;
    uint8_t unused = 0;
};

struct Indicators {
    bool operator==(const Indicators&) const = default;

    bool insertMode = false;
    bool inputInhibited = false;
    bool messageWaiting = false;
};

// The window's side. No call may wait for another thread.
class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;
    // Every cell of the new size is zero.
    virtual void resize(ScreenSize size) = 0;
    virtual void showCells(int first, std::span<const Cell> cells) = 0;
    virtual void showCursor(int position) = 0;
    virtual void showIndicators(Indicators indicators) = 0;
    virtual void beep() = 0;
};

// Counted from 0 on the whole screen, whatever part of it the window shows.
struct GridPoint {
    bool operator==(const GridPoint&) const = default;

    int column = 0;
    int row = 0;
};

enum class Bell { Now, Deferred };

class Display {
public:
    explicit Display(DisplayDevice& device);

    ScreenSize size() const { return size_; }
    void ResizePresentationSpace(ScreenSize size);

    // One colour word for each character. A run past the last cell goes on at the first.
    void WriteCells(int start, std::span<const uint8_t> characters, std::span<const ColourWord> words);
    void FlushDisplay();
    void ResetDirtyRange() { dirty_ = false; }
    void ClearShadowBuffer();
    void ShowChangedCells();
    void ShowWholeBuffer();

    void SetCursorPosition(int position) { device_.showCursor(position); }
    void SoundBell(Bell when = Bell::Now);

    void SetInsertMode(bool on) { setIndicator(&Indicators::insertMode, on); }
    void SetInputInhibited(bool on) { setIndicator(&Indicators::inputInhibited, on); }
    void SetMessageWaiting(bool on) { setIndicator(&Indicators::messageWaiting, on); }

    // The mark is a rectangle between two corners, both kept on the screen.
    void startMark(GridPoint anchor);
    void extendMark(GridPoint corner);
    // Tells whether there was one.
    bool removeMark();
    // The characters shown in each marked row, nulls as blanks; none without a mark.
    std::vector<std::string> markedRows() const;

private:
    struct Mark {
        GridPoint topLeft() const { return {std::min(anchor.column, corner.column), std::min(anchor.row, corner.row)}; }
        int width() const { return std::abs(anchor.column - corner.column) + 1; }
        int height() const { return std::abs(anchor.row - corner.row) + 1; }

        GridPoint anchor;
        GridPoint corner;
    };

    void setIndicator(bool Indicators::*indicator, bool on);
    GridPoint onScreen(GridPoint point) const;
    std::vector<int> markedRowStarts() const;
    void ShowMark();

    DisplayDevice& device_;
    ScreenSize size_ = STANDARD_SIZE;
    std::vector<Cell> shadow_;
    std::vector<Cell> shown_;
    bool dirty_ = false;
    bool bellRequested_ = false;
    Indicators indicators_;
    std::optional<Mark> mark_;
};

}  // namespace tn5250
