#include "platform/window/qt/cell_glyphs.h"

#include "platform/graphics/device.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/lookup.h"

namespace ui::impl {
namespace {

enum Arm { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8, DOUBLE = 16 };
constexpr int ACROSS = LEFT | RIGHT;
constexpr int UPRIGHT = UP | DOWN;

struct BoxGlyph {
    char32_t character;
    int arms;
};

// clang-format off
constexpr BoxGlyph BOX_GLYPHS[] = {
    {U'─', ACROSS},           {U'═', DOUBLE | ACROSS},
    {U'│', UPRIGHT},          {U'║', DOUBLE | UPRIGHT},
    {U'┌', RIGHT | DOWN},     {U'╔', DOUBLE | RIGHT | DOWN},
    {U'┐', LEFT | DOWN},      {U'╗', DOUBLE | LEFT | DOWN},
    {U'└', RIGHT | UP},       {U'╚', DOUBLE | RIGHT | UP},
    {U'┘', LEFT | UP},        {U'╝', DOUBLE | LEFT | UP},
    {U'├', UPRIGHT | RIGHT},  {U'╠', DOUBLE | UPRIGHT | RIGHT},
    {U'┤', UPRIGHT | LEFT},   {U'╣', DOUBLE | UPRIGHT | LEFT},
    {U'┬', ACROSS | DOWN},    {U'╦', DOUBLE | ACROSS | DOWN},
    {U'┴', ACROSS | UP},      {U'╩', DOUBLE | ACROSS | UP},
    {U'┼', ACROSS | UPRIGHT}, {U'╬', DOUBLE | ACROSS | UPRIGHT},
};
// clang-format on

// The pictures that a text screen shows for the control characters.
constexpr std::u16string_view CONTROL_PICTURES = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char DELETE = 0x7F;
constexpr char16_t DELETE_PICTURE = u'⌂';

// Arms from the edges to the centre, `reach` pels to either side of the centre lines.
QRegion armsOf(const QRect& cell, int arms, int reach) {
    const QRect hub = QRect(cell.center(), QSize(1, 1)).adjusted(-reach, -reach, reach, reach);
    QRegion region(hub);
    if (arms & LEFT) region += QRect(QPoint(cell.left(), hub.top()), hub.bottomRight());
    if (arms & RIGHT) region += QRect(hub.topLeft(), QPoint(cell.right(), hub.bottom()));
    if (arms & UP) region += QRect(QPoint(hub.left(), cell.top()), hub.bottomRight());
    if (arms & DOWN) region += QRect(hub.topLeft(), QPoint(hub.right(), cell.bottom()));
    return region;
}

bool drawShape(QPainter& painter, const QRect& cell, char32_t character, const QColor& colour) {
    if (const auto* box = kernel::findEntry(BOX_GLYPHS, character, &BoxGlyph::character)) {
        const QRegion line = armsOf(cell, box->arms, 0);
        for (const QRect& part : box->arms& DOUBLE ? armsOf(cell, box->arms, 1) - line : line) {
            painter.fillRect(part, colour);
        }
        return true;
    }
    const int half = cell.height() / 2;
    switch (character) {
        case U'█': painter.fillRect(cell, colour); return true;
        case U'▀': painter.fillRect(cell.adjusted(0, 0, 0, half - cell.height()), colour); return true;
        case U'▄': painter.fillRect(cell.adjusted(0, half, 0, 0), colour); return true;
        case U'░': painter.fillRect(cell, QBrush(colour, Qt::Dense6Pattern)); return true;
        case U'▒': painter.fillRect(cell, QBrush(colour, Qt::Dense4Pattern)); return true;
        case U'▓': painter.fillRect(cell, QBrush(colour, Qt::Dense2Pattern)); return true;
        default: return false;
    }
}

}  // namespace

gfx::Font fontForCell(QSize cell) {
    for (int size = cell.height();; --size) {
        const gfx::Font font({"Courier", size});
        // The font's extent includes a pel of air.
        if (size <= 1 || (font.advance('M') <= cell.width() && font.metrics().maxBaselineExtent <= cell.height() + 1)) {
            return font;
        }
    }
}

void drawCellGlyph(QPainter& painter, const QRect& cell, char character, const gfx::Font& font, const QColor& colour) {
    const auto code = static_cast<unsigned char>(character);
    if (code == 0 || code == ' ' || drawShape(painter, cell, kernel::cp850ToUnicode(character), colour)) return;
    const gfx::FontMetrics& metrics = font.metrics();
    const QPoint baseline = cell.topLeft() + QPoint((cell.width() - font.advance('M')) / 2,
                                                    (cell.height() + metrics.maxAscender - metrics.maxDescender) / 2);
    painter.setPen(colour);
    if (code < CONTROL_PICTURES.size() || character == DELETE) {
        painter.setFont(gfx::toQt(gfx::FontSpec{"Courier", metrics.maxAscender}));
        painter.drawText(baseline, QChar(character == DELETE ? DELETE_PICTURE : CONTROL_PICTURES[code]));
    } else {
        gfx::drawGlyphs(painter, baseline, font, {&character, 1});
    }
}

}  // namespace ui::impl
