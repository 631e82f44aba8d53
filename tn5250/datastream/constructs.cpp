#include "tn5250/datastream/constructs.h"

#include "platform/kernel/lookup.h"
#include "tn5250/screen/sense.h"

namespace tn5250 {
namespace {

using kernel::ByteSpan;

enum FieldByte { CLASS = 2, TYPE = 3, FLAGS = 4 };

// Each starts with its own length and its type.
std::vector<ByteSpan> minorStructures(ByteSpan field, size_t fixedPart) {
    kernel::ByteReader in(field);
    require(in.skip(fixedPart), Sense::StructuredFieldLength);
    std::vector<ByteSpan> minors;
    while (const auto length = in.peek()) {
        require(*length > 0, Sense::StructuredFieldLength);
        minors.push_back(need(in.bytes(*length), Sense::StructuredFieldLength));
    }
    return minors;
}

// Off the screen the position is -1, where the planes forget what is written.
int clipped(const Session& s, int row, int column) {
    const ScreenSize size = s.screen.size();
    return row <= size.rows && column <= size.columns ? size.at(row, column) : -1;
}

// A construct starts at the position after the buffer address.
Place cornerOf(const Session& s) {
    const Place place = s.screen.BufferRowColumn();
    return {place.row, place.column + 1};
}

void DefineSelectionField(Session&, ByteSpan field) {
    enum { MORE_FLAGS = 5, CHOICES_PER_ROW = 14, ROWS = 15, FIXED_PART = 20, LONG_FIXED_PART = 84 };
    constexpr uint8_t SKIP = 0x40, LONG_FORM = 0x80;
    if (field[FLAGS] & SKIP) {
        minorStructures(field, field[MORE_FLAGS] & LONG_FORM ? LONG_FIXED_PART : FIXED_PART);
        return;
    }
    const int choices = field[CHOICES_PER_ROW] * field[ROWS];
    require(choices > 0 && choices <= UINT8_MAX, Sense::StructuredFieldValue);
}

void drawFrame(Session& s, Place corner, int depth, int width) {
    ScreenModel& screen = s.screen;
    const int left = corner.column, right = left + width + 3, bottom = corner.row + depth + 1;
    // From the bottom up, so that each row finds the attributes as they were before the window.
    for (int row = bottom; row >= corner.row; --row) {
        const uint8_t behindLeft = screen.AttributeInForce(clipped(s, row, left + 1));
        const uint8_t behindRight = screen.AttributeInForce(clipped(s, row, right + 1));
        const bool inner = row != corner.row && row != bottom;
        for (int column = left; column <= right; ++column) {
            const bool side = row != corner.row && (column == left || column == right);
            const uint8_t border = s.tables.toEbcdic[side ? ':' : '.'];
            screen.store(clipped(s, row, column), inner && !side ? ebcdic::NUL : border, ' ');
        }
        if (inner) screen.storeAttribute(clipped(s, row, left + 1), behindLeft);
        screen.storeAttribute(clipped(s, row, right + 1), behindRight);
    }
}

void drawTitle(Session& s, Place corner, int width, ByteSpan minor) {
    enum { ATTRIBUTE = 4, TEXT = 6 };
    if (minor.size() < TEXT) return;
    const int length = std::min(static_cast<int>(minor.size()) - TEXT, width);
    const int first = corner.column + (width - length + 2) / 2 + 1;
    for (int i = 0; i < length; ++i) s.screen.store(clipped(s, corner.row, first + i), minor[TEXT + i]);
    if (!isAttribute(minor[ATTRIBUTE])) return;
    s.screen.storeAttribute(clipped(s, corner.row, first - 1), minor[ATTRIBUTE]);
    s.screen.storeAttribute(clipped(s, corner.row, first + length), attribute::BLUE);
}

void CreateWindow(Session& s, ByteSpan field) {
    enum { DEPTH = 7, WIDTH = 8, FIXED_PART = 9 };
    constexpr uint8_t TITLE = 0x10, NO_TITLE = 0x40;
    const int depth = field[DEPTH], width = field[WIDTH];
    const Place corner = cornerOf(s);
    const ScreenSize size = s.screen.size();
    require(depth > 0 && width > 0 && corner.column + width <= size.columns && corner.row + depth <= size.rows,
            Sense::StructuredFieldValue);
    drawFrame(s, corner, depth, width);
    for (const ByteSpan minor : minorStructures(field, FIXED_PART)) {
        if (minor.size() > 1 && minor[1] == TITLE && !(field[FLAGS] & NO_TITLE)) drawTitle(s, corner, width, minor);
    }
}

// No window is kept, so none has an active mark to clear.
void DefineUnrestrictedCursor(Session& s, ByteSpan field) {
    constexpr size_t LENGTH = 6;
    require(field.size() == LENGTH, Sense::StructuredFieldLength);
    s.format.ResetCursorRestriction();
}

void drawScrollBar(Session& s, Place corner, int length, bool horizontal, int index) {
    const std::string_view parts = horizontal ? "<->" : "A:V";
    for (int i = 0; i < length; ++i) {
        const int row = corner.row + (horizontal ? 0 : i), column = corner.column + (horizontal ? i : 0);
        const uint8_t part = i == 0 ? parts.front() : i == length - 1 ? parts.back() : parts[1];
        s.screen.store(clipped(s, row, column), s.tables.toEbcdic[part], part);
        s.screen.fieldIndexes[clipped(s, row, column)] = static_cast<int16_t>(index);
        if (!horizontal || i == 0) s.screen.storeAttribute(clipped(s, row, column - 1), attribute::NORMAL);
        s.screen.storeAttribute(clipped(s, row, column + 1), attribute::NORMAL);
    }
}

void DefineScrollBar(Session& s, ByteSpan field) {
    enum { TOTAL = 6, LENGTH = 14, SMALLEST_TOTAL = 3, THICKNESS = 3 };
    constexpr uint8_t HORIZONTAL = 0x80, MODIFIED = 0x01;
    kernel::ByteReader numbers(field.subspan(TOTAL));
    const uint32_t total = *numbers.u32be();
    const uint32_t slider = *numbers.u32be();
    const bool horizontal = field[FLAGS] & HORIZONTAL;
    const int length = field[LENGTH];
    const Place place = s.screen.BufferRowColumn();
    const ScreenSize size = s.screen.size();
    require(slider < total && total >= SMALLEST_TOTAL && place.row + (horizontal ? THICKNESS : length) <= size.rows &&
                place.column + (horizontal ? length : THICKNESS) <= size.columns,
            Sense::StructuredFieldValue);

    const Place corner = cornerOf(s);
    const int cells = std::max(length - 1, 0);
    const Place farCorner =
        horizontal ? Place{corner.row, corner.column + cells} : Place{corner.row + cells, corner.column};
    const int start = s.screen.bufferAddress();
    const int extent = cells * (horizontal ? 1 : size.columns);
    const ByteSpan scrollData = field.first(std::min(field.size(), DisplayConstruct::SCROLL_DATA_SIZE));
    const int index = s.format.CreateConstruct(
        {.topLeft = corner, .bottomRight = farCorner, .scrollData{scrollData.begin(), scrollData.end()}}, start,
        start + extent, field[FLAGS] & MODIFIED);
    drawScrollBar(s, corner, length, horizontal, index);
}

void RemoveScrollBar(Session& s, ByteSpan) {
    s.format.RemoveConstructAt(cornerOf(s), ConstructKind::ScrollBar, s.screen.fieldIndexes);
}

// No selection field is ever created, so this finds none; it is kept for the day one is.
void RemoveSelectionField(Session& s, ByteSpan) {
    s.format.RemoveConstructAt(cornerOf(s), ConstructKind::SelectionChoice, s.screen.fieldIndexes);
}

void RemoveWindow(Session& s, ByteSpan) {
    s.format.RemoveWindow(cornerOf(s));
}

struct ConstructType {
    uint8_t type;
    size_t shortest;
    void (*run)(Session&, ByteSpan);
};
constexpr ConstructType CONSTRUCT_TYPES[] = {
    {0x50, 25, DefineSelectionField},    {0x51, 9, CreateWindow},
    {0x52, 6, DefineUnrestrictedCursor}, {0x53, 15, DefineScrollBar},
    {0x58, 6, RemoveSelectionField},     {0x59, 7, RemoveWindow},
    {0x5B, 6, RemoveScrollBar},          {0x5F, 7, nullptr},
};

}  // namespace

void processConstruct(Session& s, ByteSpan field) {
    const ConstructType* known = kernel::findEntry(CONSTRUCT_TYPES, field[TYPE], &ConstructType::type);
    require(field[CLASS] == STRUCTURED_FIELD_CLASS && known, Sense::StructuredFieldType);
    require(field.size() >= known->shortest, Sense::StructuredFieldLength);
    if (known->run) known->run(s, field);
}

}  // namespace tn5250
