// Draws the characters of text cells. Lines, blocks and shades are drawn as shapes, so that they join at every size.
#pragma once

#include <QPainter>

#include "platform/graphics/font.h"

namespace ui::impl {

// The largest fixed-pitch font that fits the cell.
gfx::Font fontForCell(QSize cell);

void drawCellGlyph(QPainter& painter, const QRect& cell, char character, const gfx::Font& font, const QColor& colour);

}  // namespace ui::impl
