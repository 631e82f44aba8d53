// A grid of character cells shown in a window from its upper left corner, on black. It repaints itself.
// Any thread may use it; changes return at once and reach the screen together.
#pragma once

#include <cstdint>
#include <span>

#include "platform/window/window.h"

namespace ui {

struct Cell {
    static constexpr std::uint8_t BLINK = 0x20;
    static constexpr std::uint8_t REVERSE = 0x40;
    static constexpr std::uint8_t UNDERLINE = 0x80;

    std::uint8_t character = 0;  // code page 850
    // Background in the high four bits, foreground in the low four: 1 blue, 2 green, 4 red, 8 bright.
    std::uint8_t colours = 0;
    std::uint8_t attributes = 0;
    std::uint8_t reserved = 0;

    bool operator==(const Cell&) const = default;
};

struct CellPosition {
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// Scan lines are counted from the top of the cell.
struct CursorShape {
    int firstLine = 0;
    int lastLine = 0;
    bool visible = false;
    bool operator==(const CursorShape&) const = default;
};

class TextCells {
public:
    // The sizes on offer, smallest first.
    static std::span<const Size> cellSizes();

    // Takes the place of the grid that the window showed before.
    TextCells(Window window, int rows, int columns);
    ~TextCells();
    TextCells(const TextCells&) = delete;
    TextCells& operator=(const TextCells&) = delete;

    int rows() const;
    int columns() const;

    // Cells are numbered row by row. What lies past the last one is ignored.
    void write(int first, std::span<const Cell> cells);
    std::vector<Cell> read(int first, int count) const;

    // At first the display's own, which lets a text screen of 80 x 25 cells fit on the screen.
    Size cellSize() const;
    // Takes the nearest size on offer.
    void setCellSize(Size size);
    // The cell in the window's upper left corner.
    CellPosition origin() const;
    void setOrigin(CellPosition origin);
    CellPosition cursor() const;
    void setCursor(CellPosition position);
    CursorShape cursorShape() const;
    void setCursorShape(CursorShape shape);

private:
    class Grid;
    std::shared_ptr<Grid> grid_;
};

}  // namespace ui
