// The structured fields with which the host drives text-assist mode, and those that go back in replies and saves.

#include "platform/kernel/lookup.h"
#include "tn5250/datastream/records.h"
#include "tn5250/screen/sense.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {
namespace text {
namespace {

using kernel::ByteReader;
using kernel::Bytes;
using kernel::ByteSpan;

// clang-format off
enum Type : uint8_t {
    AUDIT_TABLE = 0x30, KEY_TABLE, READ_SCREEN, PENDING_OPERATIONS, SCREEN_FORMAT, SCALE_LINE, WRITE_SCREEN,
    SPECIAL_CHARACTERS, PENDING_DATA, MESSAGE_TABLE, PITCH_TABLE, FAKE_KEYS,
};
// clang-format on
enum : uint8_t { INSERT_MARK = 0x10, SCREEN_ATTRIBUTE = 1, TEXT_ATTRIBUTE = 2, WORD_END = 0x1D, ATTRIBUTE_BIAS = 0x60 };
enum : uint8_t { VALID = 0x80, HALF_LINE = 0x40, INHIBIT = 0x20, KEEP_CURSOR = 0x40, RELEASE = 0x08 };
// How a started text attribute goes on the wire after 0x10 0x02.
enum : uint8_t { WORD_END_CODE = 0x84, IN_WORD_CODE = 0x00, TEXT_ATTRIBUTE_FLAG = 0x80 };
constexpr uint16_t UNDERSCORE_START = 0x101, INTENSIFY_START = 0x102;
constexpr auto BAD_LENGTH = Sense::StructuredFieldLength;
// Every field begins with its length, its class and its type; what follows counts on from BODY.
enum FieldOffset : size_t { CLASS = 2, TYPE = 3, BODY = 4 };

void check(bool condition) {
    require(condition, Sense::StructuredFieldValue);
}
void checkLength(bool condition) {
    require(condition, BAD_LENGTH);
}

// Flag bytes are listed from their top bit down; a null pointer skips a bit.
void unpack(uint8_t byte, std::initializer_list<bool*> flags) {
    for (uint8_t bit = 0x80; bool* flag : flags) {
        if (flag) *flag = byte & bit;
        bit >>= 1;
    }
}
uint8_t pack(std::initializer_list<bool> flags) {
    uint8_t byte = 0;
    for (uint8_t bit = 0x80; const bool flag : flags) byte |= flag ? bit : 0, bit >>= 1;
    return byte;
}
Bytes bytesOf(std::initializer_list<int> values) {
    return {values.begin(), values.end()};
}

// The 15 bytes that lead each line of a Write Text Screen, of a reply and of a saved screen. The three flag bytes
// map onto the line record's flag word, A in its third byte, B in its second and C in its first.
struct TextLineHeader {
    enum Offset : size_t {
        LENGTH = 0,
        FLAGS_A = 2,
        FLAGS_B = 3,
        ROW = 4,
        FLAGS_C = 6,
        HOST_VALUE = 7,
        DOC_LINE_NUMBER = 9,
        DOC_LINE_SUB = 11,
        INDENT_1 = 12,
        INDENT_2 = 13,
        FORMAT_ID = 14,
        SIZE = 15,
    };

    static Line read(ByteSpan h) {
        const auto word = [&](size_t at) { return static_cast<uint16_t>(h[at] << 8 | h[at + 1]); };
        return {.flags = (uint32_t{h[FLAGS_A]} << 16 | uint32_t{h[FLAGS_B]} << 8 | h[FLAGS_C]) & Line::KEPT_FLAGS,
                .Row = word(ROW),
                .HostValue = word(HOST_VALUE),
                .DocLineNumber = word(DOC_LINE_NUMBER),
                .DocLineSub = h[DOC_LINE_SUB],
                .Indent1 = h[INDENT_1],
                .Indent2 = h[INDENT_2],
                .FormatId = h[FORMAT_ID]};
    }
    // The row goes in the low byte of its place.
    static void append(Bytes& out, const Line& l, int row, size_t textLength) {
        kernel::appendU16be(out, textLength + SIZE);
        kernel::append(out, bytesOf({static_cast<int>(l.flags >> 16), static_cast<int>(l.flags >> 8), 0, row,
                                     static_cast<int>(l.flags), l.HostValue >> 8, l.HostValue, l.DocLineNumber >> 8,
                                     l.DocLineNumber, l.DocLineSub, l.Indent1, l.Indent2, l.FormatId}));
    }
};

uint8_t textAttributeCode(uint16_t kept) {
    if (kept == TextCellRecord::WordEnd) return WORD_END_CODE;
    if (kept == TextCellRecord::InWord) return IN_WORD_CODE;
    return (kept & ~(TextCellRecord::InWord & 0xFF)) | TEXT_ATTRIBUTE_FLAG;
}

TextScreenFormat readFormat(ByteSpan f, ScreenSize size) {
    checkLength(f.size() == 7 || f.size() == 9 || (f.size() >= 11 && f.size() <= 14));
    enum Offset : size_t {
        FLAGS = 5,
        ROWS = 6,
        LINE_COUNT = 8,
        STATUS = 9,
        SCALE = 10,
        PREFIX = 11,
        PITCH = 12,
        FIRST = 13
    };
    constexpr uint8_t HEADER_COUNT = 0x0F;
    TextScreenFormat n{.HeaderCount = f[ROWS] & HEADER_COUNT, .PrefixWidth = 0, .PitchColumn = 15};
    bool headerRows;
    unpack(f[FLAGS],
           {&n.MarginBoundText, &n.LeftTagArea, &n.RightTagArea, &n.HostCursorControl, &n.Restricted, &n.KeepScreen});
    unpack(f[ROWS], {&n.FormatValid, &headerRows, &n.NoHeaderRows, &n.AlternateTables});
    check(f[BODY] == 0 && n.FormatValid && (headerRows || n.NoHeaderRows));
    check(n.MarginBoundText ? !n.Restricted && !(n.LeftTagArea && n.RightTagArea) : !n.LeftTagArea && !n.RightTagArea);
    if (n.NoHeaderRows) n.FirstTextRow = 1, n.StatusRow = n.ScaleRow = 0;
    n.TextLines = size.rows - n.FirstTextRow;
    const auto take = [&](size_t at, int& value, int lowest, int highest) {
        if (at < f.size()) check((value = f[at]) >= lowest && value <= highest);
    };
    check(f.size() == 7 || f[LINE_COUNT - 1] == 0);
    take(LINE_COUNT, n.TextLines, 5, n.TextLines);
    if (n.HeaderCount > 8) take(STATUS, n.StatusRow, 0, size.rows), take(SCALE, n.ScaleRow, 0, size.rows);
    take(PREFIX, n.PrefixWidth, 0, n.Restricted ? 0 : size.columns - 5);
    take(PITCH, n.PitchColumn, 1, size.columns - 4);
    take(FIRST, n.FirstTextRow, n.FirstTextRow, size.rows - n.TextLines);
    n.LastTextRow = n.FirstTextRow + n.TextLines - 1;
    n.PromptRow = n.NoHeaderRows ? n.LastTextRow + 1 : size.rows;
    return n;
}

void DefineTextScreenFormat(Editor& e, ByteSpan f) {
    TextState& t = e.t;
    t.format = readFormat(f, e.size);
    t.SetTextFormatDefined(true);
    TextAssistOn(e.s);
    t.HomePosition = 0;
    t.ShownFormatId = t.ShownLineNumber = std::nullopt;
    if (!t.format.KeepScreen) {
        e.erase(0, e.size.positions());
        e.s.display.ClearShadowBuffer();
        e.SetTextCursor(0);
    }
    e.startAttribute(0, attribute::NORMAL);
    e.s.screen.SetKeyboardLocked(true);
    e.setInsertMode(t.flags.TextInsertMode);
    t.FormatLineTable.clear();
    for (uint16_t r = 1; r <= ALTERNATE_SIZE.rows; ++r) t.StoreLineRecord({.Row = r}, r);
}

void DefinePendingOperations(Editor& e, ByteSpan f) {
    enum Offset : size_t { MODES = 5, STATES = 6, MARK = 7, MARK_ROW = 11, MARK_COLUMN = 13, WITH_MARK = 14 };
    constexpr uint8_t STATE_BITS = 0x7F, SET = 0x02, CLEAR = 0x01;
    checkLength(f.size() == 7 || f.size() == WITH_MARK);
    check(f[BODY] == 0 && (!(f[STATES] & STATE_BITS) || (f[STATES] & (SET | CLEAR)) == SET));
    TextState& t = e.t;
    PendingBlock p;
    if (f.size() == WITH_MARK) {
        check(f[MARK_ROW - 1] == 0 && f[MARK_COLUMN - 1] == 0 && f[MARK_ROW] >= 1 && f[MARK_ROW] <= e.size.rows &&
              !e.line(f[MARK_ROW]).has(Line::NonTextLine));
        check(f[MARK_COLUMN] >= std::max(t.format.PrefixWidth, 1) && f[MARK_COLUMN] <= e.size.columns);
        p = {.markAttribute = f[MARK],
             .markByte = f[MARK + 1],
             .nextAttribute = f[MARK + 2],
             .MarkRow = f[MARK_ROW],
             .MarkColumn = f[MARK_COLUMN]};
    }
    unpack(f[MODES], {&t.flags.TextInsertMode, &t.flags.FindMode, &p.HostDeletesBlock, &p.ResetSendsCancel,
                      &p.DeleteConfirmFlag, &p.HostSearches, &p.HostFlag02, &p.KeepInsertOnReset});
    unpack(f[STATES], {&p.PendingOpsLocked, &t.flags.PendingType3, &t.flags.PendingType5, &t.flags.PendingType4,
                       &t.flags.PromptLineActive, &t.flags.ErrorLineShown});
    t.pending = p;
    if (!t.flags.FindMode) t.flags.clearPendingOperations();
    e.setInsertMode(t.flags.TextInsertMode);
}

void checkPairs(const Editor& e, const std::vector<FormatPair>& pairs) {
    int low = e.format.PrefixWidth + 3, high = e.size.columns - 2;
    bool left = false, right = false, edge = false, pitch = false, afterTab = false;
    for (const FormatPair pair : pairs) {
        const int column = pair.column;
        check(pair.code != 0 && pair.code <= (e.format.Restricted ? FormatPair::RightMargin : FormatPair::Pitch));
        if (pair.code == FormatPair::Pitch) {
            check(!pitch && column <= e.t.tables.PitchEntryCount(e.format.AlternateTables));
            right = pitch = true;
        } else if (pair.code == FormatPair::Edge) {
            check(!edge && !pitch && (!left || column >= low) && column >= e.format.PrefixWidth + 2 &&
                  column <= e.size.columns);
            edge = true, low = column;
        } else {
            check(!right && !(left && pair.code == FormatPair::LeftMargin));
            right = pair.code == FormatPair::RightMargin || (pair.isTabStop() && left && column == high + 1);
            if (pair.code == FormatPair::LeftMargin || (pair.isTabStop() && !left)) --low;
            if (pair.isTabStop() && afterTab) ++low;
            check(column >= low && column <= high + right);
            if (pair.code != FormatPair::RightMargin) left = true, low = column + 1;
        }
        afterTab = pair.isTabStop();
    }
}

void DefineScaleLine(Editor& e, ByteSpan f) {
    enum Offset : size_t { RULER_OFFSET = 7, ENTRIES = 8, LONGEST = 407 };
    checkLength(f.size() >= ENTRIES && f.size() <= LONGEST);
    check(
        f[BODY] == 0 && f[BODY + 1] == 0 &&
        (e.format.MarginBoundText || f[RULER_OFFSET] + e.size.columns - e.format.PrefixWidth - 1 <= std::ssize(RULER)));
    e.t.FormatLineTable.clear();
    e.t.RulerOffset = f[RULER_OFFSET];
    std::vector<FormatLine> table;
    for (ByteReader in(f.subspan(ENTRIES)); !in.atEnd();) {
        const ByteSpan entry = need(in.bytes(*in.peek()), BAD_LENGTH);
        checkLength(entry.size() >= 3);
        enum EntryOffset : size_t { FLAGS = 1, ID = 2, PAIRS = 3 };
        check(!(entry[FLAGS] & ~(FormatLine::HideLeft | FormatLine::HideRight | FormatLine::Reserved)));
        table.push_back({entry[FLAGS], entry[ID]});
        for (size_t i = PAIRS; i + 1 < entry.size(); i += 2) table.back().pairs.push_back({entry[i], entry[i + 1]});
        checkPairs(e, table.back().pairs);
    }
    e.t.FormatLineTable = std::move(table);
    e.t.ShownFormatId.reset();
}

void endWordAttribute(Editor& e, int position) {
    const uint8_t stops[] = {EMPTY,          ebcdic::BLANK, REQUIRED_TAB,
                             CARRIER_RETURN, TAB_SYMBOL,    e.t.RequiredCarrierReturn,
                             PAGE_END,       STOP_CODE,     STOP_GUARD};
    e.t.cells[position] = {.TextAttribute = TextCellRecord::WordEnd, .HasTextAttribute = true};
    for (; position > 0 && !std::ranges::count(stops, e.at(position - 1)); --position) {
        TextCellRecord& cell = e.t.cells[position - 1];
        if (cell.HasTextAttribute) cell.TextAttribute |= TextCellRecord::InWord;
    }
    TextCellRecord& after = e.t.cells[position];
    after.TextAttribute |= TextCellRecord::InWord;
    after.HasTextAttribute = true;
}

void placeInsert(Editor& e, int position, ByteSpan insert) {
    if (insert[0] == SCREEN_ATTRIBUTE) {
        check(isAttribute(insert[1] - ATTRIBUTE_BIAS));
        return e.startAttribute(position, insert[1] - ATTRIBUTE_BIAS);
    }
    // A saved screen carries the codes of word ends and of the words that they close as well.
    constexpr std::pair<uint8_t, uint16_t> KNOWN[] = {{TEXT_ATTRIBUTE_FLAG | 1, UNDERSCORE_START},
                                                      {TEXT_ATTRIBUTE_FLAG | 2, INTENSIFY_START},
                                                      {WORD_END_CODE, TextCellRecord::WordEnd},
                                                      {IN_WORD_CODE, TextCellRecord::InWord}};
    const auto* known = kernel::findEntry(KNOWN, insert[1], &std::pair<uint8_t, uint16_t>::first);
    check(insert[0] == TEXT_ATTRIBUTE && known);
    e.t.cells[position].TextAttribute = known->second;
    e.t.cells[position].HasTextAttribute = true;
}

void writeLine(Editor& e, ByteSpan h) {
    checkLength(h.size() >= TextLineHeader::SIZE);
    const Line line = TextLineHeader::read(h);
    const int r = line.Row;
    check(r >= 1 && r <= e.size.rows);
    check((r >= e.format.FirstTextRow && r <= e.format.LastTextRow) || line.has(Line::NonTextLine) ||
          (line.has(Line::HeaderLine) && r > 2));
    if (r == e.format.PromptRow) e.t.flags.PromptLineActive = false;
    // What the status row and the scale line showed is gone from under them.
    if (r == e.format.StatusRow) e.t.ShownLineNumber.reset();
    if (r == e.format.ScaleRow) e.t.ShownFormatId.reset();
    if (line.has(Line::ClearFirst)) e.RestoreRow(r, {});
    int position = e.size.rowStart(r);
    for (ByteReader in(h.subspan(TextLineHeader::SIZE)); const auto byte = in.u8();) {
        if (byte == INSERT_MARK) {
            placeInsert(e, position, need(in.bytes(2), BAD_LENGTH));
        } else if (byte == WORD_END) {
            endWordAttribute(e, position);
        } else {
            checkLength(e.size.contains(position));
            if (isAttribute(*byte) && !e.t.cells[position].HasScreenAttribute) e.startAttribute(position, *byte);
            e.at(position++) = *byte;
        }
    }
    e.t.StoreLineRecord(line, r);
}

void WriteTextScreen(Editor& e, ByteSpan f) {
    enum Offset : size_t { FLAGS = 5, INPUT = 6, CURSOR = 7, HOME_ROW = 9, HOME_COLUMN = 11, LINES = 12 };
    constexpr uint8_t UNUSED = 0x07;
    checkLength(f.size() == LINES - 4 || f.size() >= LINES);
    check(f[BODY] == 0 && (f[FLAGS] & (VALID | UNUSED)) == VALID && !(f[INPUT] & ~INHIBIT));
    TextState& t = e.t;
    t.flags.HalfLineFlag = f[FLAGS] & HALF_LINE;
    if (f[INPUT] & INHIBIT) e.s.screen.SetKeyboardLocked(true);
    int home = t.HomePosition;
    if (f.size() >= LINES) {
        check(f[HOME_ROW - 1] == 0 && f[HOME_ROW] >= 1 && f[HOME_ROW] <= e.size.rows && f[HOME_COLUMN - 1] == 0 &&
              f[HOME_COLUMN] >= 1 && f[HOME_COLUMN] <= e.size.columns);
        home = e.size.at(f[HOME_ROW], f[HOME_COLUMN]);
        for (ByteReader in(f.subspan(LINES)); !in.atEnd();)
            writeLine(e, need(in.bytes(need(ByteReader(in).u16be(), BAD_LENGTH)), BAD_LENGTH));
    }
    std::vector<int> numbers;
    for (int r = 1; r <= e.size.rows; ++r) {
        if (!e.line(r).isBody()) continue;
        check(!std::ranges::count(numbers, e.line(r).number()));
        if (numbers.empty()) t.LineNumberBase = 2 * e.line(r).DocLineNumber + t.flags.HalfLineFlag;
        numbers.push_back(e.line(r).number());
    }
    check(!(f[CURSOR] & VALID));
    const bool locked = e.s.screen.IsKeyboardLocked();
    if (!t.flags.PromptLineActive || e.size.rowOf(home) == e.format.PromptRow) {
        t.HomePosition = home;
        if (locked && !(f[CURSOR] & KEEP_CURSOR)) e.SetTextCursor(home);
    }
    if (!locked || !(f[CURSOR] & RELEASE)) return;
    e.s.screen.SetKeyboardLocked(t.flags.AidWaiting = false);
    e.AfterMoveUpdate();
}

void DefineSpecialCharacters(Editor& e, ByteSpan f) {
    checkLength(f.size() == 7 || f.size() == 9);
    enum Offset : size_t { COUNT = 7, SYMBOL = 8 };
    check((f[BODY] | f[BODY + 1] | f[BODY + 2]) == 0);
    if (f.size() == COUNT) return;
    check(f[COUNT] == 1 && (f[SYMBOL] == 0x06 || f[SYMBOL] == 0x1F || f[SYMBOL] > ebcdic::BLANK));
    e.t.RequiredCarrierReturn = f[SYMBOL];
}

void checkCommandKey(uint8_t key, KeyAction action) {
    check(((key >= 1 && key <= COMMAND_KEY_COUNT) || key >= SYMBOLS_ENTRY) && action >= KeyAction::Prompt);
    check(action <= (key == ON_ENTRY || key == UNUSED_ENTRY ? KeyAction::Show : KeyAction::Hyphen));
}

// A set whose loading fails is left empty, with the id that it had.
void defineTable(Editor& e, TableKind kind, ByteSpan f) {
    enum Offset : size_t { ID = 4, ENTRIES = 5, KEY = 1 };  // KEY within an entry
    constexpr struct {
        size_t longestField, shortestEntry, longestEntry;
    } LIMITS[] = {{516, 2, 22}, {388, 3, 82}, {772, 3, 83}, {85, 5, 5}};
    // The field may bring 16 pitch names; a set has room for 12 and the zero behind them.
    constexpr int MOST_PITCHES = 12;
    checkLength(f.size() >= ENTRIES && f.size() <= LIMITS[kind].longestField);
    HostTextTable& tables = e.t.tables;
    const uint8_t id = f[ID];
    const int set = HostTextTable::TableSetFor(id);
    if (set == HostTextTable::BOTH_SETS) {
        for (const int each : {0, 1}) tables.emptySet(each, kind), tables.SetLoadedTableId(each, kind, id);
        return;
    }
    if (tables.LoadedTableId(set, kind) == id) return;
    tables.emptySet(set, kind);
    size_t offset = 0;
    for (ByteReader in(f.subspan(ENTRIES)); !in.atEnd();) {
        const ByteSpan entry = need(in.bytes(*in.peek()), BAD_LENGTH);
        checkLength(entry.size() >= LIMITS[kind].shortestEntry && entry.size() <= LIMITS[kind].longestEntry);
        if (kind == COMMAND_KEYS) checkCommandKey(entry[KEY], KeyAction(entry[KEY + 1]));
        if (kind == PITCHES && offset >= MOST_PITCHES * entry.size()) continue;
        tables.CopyIntoTable(set, kind, entry, offset, entry.size());
        offset += entry.size();
    }
    tables.PutTableByte(set, kind, offset, 0);
    tables.SetLoadedTableId(set, kind, id);
}

void DefineAuditWindowTable(Editor& e, ByteSpan f) {
    defineTable(e, AUDIT_WINDOW, f);
}
void DefineCommandKeyFunction(Editor& e, ByteSpan f) {
    defineTable(e, COMMAND_KEYS, f);
}
void DefineOperatorErrorMessages(Editor& e, ByteSpan f) {
    defineTable(e, ERROR_MESSAGES, f);
}
void DefinePitchTable(Editor& e, ByteSpan f) {
    defineTable(e, PITCHES, f);
}

void DefineFakeDpCommandKey(Editor& e, ByteSpan f) {
    require(e.format.Restricted, Sense::NoTextFormat);
    checkLength(f.size() >= 7 && f.size() <= 17);
    enum Offset : size_t { ENTRIES = 7 };
    check((f[BODY] | f[BODY + 1] | f[BODY + 2]) == 0);
    for (ByteReader in(f.subspan(ENTRIES)); !in.atEnd();) {
        bool isShort, isLong;
        unpack(need(in.peek(1), BAD_LENGTH), {&isShort, &isLong});
        check(isShort != isLong);
        constexpr uint8_t SHORT_ENTRY = 2, LONG_ENTRY = 4;
        checkLength(in.peek() == (isShort ? SHORT_ENTRY : LONG_ENTRY) && in.skip(*in.peek()));
    }
}

void ReadTextScreen(Editor& e, ByteSpan f) {
    checkLength(f.size() == 8);
    check(std::ranges::equal(f.subspan(BODY), Bytes{0, VALID, 0, 0}));
    e.t.flags.TextReadPending = e.s.KeyboardUnlocked = true;
    if (std::exchange(e.t.flags.AidWaiting, false)) e.SendTextAid(e.t.LastAidCode);
}

void runField(Editor& e, ByteSpan f) {
    checkLength(f.size() >= 4);
    require(
        f[CLASS] == STRUCTURED_FIELD_CLASS && f[TYPE] >= AUDIT_TABLE && f[TYPE] <= FAKE_KEYS && f[TYPE] != PENDING_DATA,
        Sense::StructuredFieldType);
    switch (f[TYPE]) {
        case AUDIT_TABLE: return DefineAuditWindowTable(e, f);
        case KEY_TABLE: return DefineCommandKeyFunction(e, f);
        case MESSAGE_TABLE: return DefineOperatorErrorMessages(e, f);
        case PITCH_TABLE: return DefinePitchTable(e, f);
        case SCREEN_FORMAT: return DefineTextScreenFormat(e, f);
    }
    require(e.t.flags.TextFormatDefined, Sense::NoTextFormat);
    switch (f[TYPE]) {
        case READ_SCREEN: return ReadTextScreen(e, f);
        case PENDING_OPERATIONS: return DefinePendingOperations(e, f);
        case SCALE_LINE: return DefineScaleLine(e, f);
        case WRITE_SCREEN: return WriteTextScreen(e, f);
        case SPECIAL_CHARACTERS: return DefineSpecialCharacters(e, f);
        case FAKE_KEYS: return DefineFakeDpCommandKey(e, f);
    }
}

void appendField(Editor& e, Type type, const Bytes& body) {
    const int length = static_cast<int>(body.size()) + 4;
    e.s.output.append(bytesOf({length >> 8, length, STRUCTURED_FIELD_CLASS, type}));
    e.s.output.append(body);
}

void appendLine(Editor& e, Bytes& out, int r, int reportedRow) {
    const int start = e.size.rowStart(r);
    int end = start + e.size.columns;
    while (end > start && e.at(end - 1) == EMPTY && !e.t.cells[end - 1].HasScreenAttribute) --end;
    Bytes text;
    for (int p = start; p < end; ++p) {
        const TextCellRecord& cell = e.t.cells[p];
        if (cell.HasScreenAttribute)
            kernel::append(text, bytesOf({INSERT_MARK, SCREEN_ATTRIBUTE, cell.ScreenAttribute + ATTRIBUTE_BIAS}));
        if (cell.HasTextAttribute)
            kernel::append(text, Bytes{INSERT_MARK, TEXT_ATTRIBUTE, textAttributeCode(cell.TextAttribute)});
        text.push_back(e.at(p));
    }
    TextLineHeader::append(out, e.line(r), reportedRow, text.size());
    kernel::append(out, text);
}

Bytes markBytes(const PendingBlock& p) {
    return bytesOf({p.markAttribute, p.markByte, p.nextAttribute, 0, p.MarkRow, 0, p.MarkColumn});
}

// A filling text area gives up only the few rows that are farthest from the cursor.
std::vector<int> rowsToSend(const Editor& e, uint8_t code) {
    constexpr int WINDOW = 6;
    std::vector<int> rows;
    for (int r = 1; r <= e.size.rows; ++r) {
        if (e.line(r).has(Line::Modified)) rows.push_back(r);
    }
    if (code != AREA_FILLING || rows.empty()) return rows;
    const int anchor = e.row() >= e.format.FirstTextRow + 2 ? rows.front() : rows.back();
    std::erase_if(rows, [&](int r) { return std::abs(r - anchor) >= WINDOW; });
    return rows;
}

// The status row counts from the first line's number and follows it at once: a restored screen counts from the
// number that its first line carries then.
void RenumberAfterReply(Editor& e) {
    bool first = true;
    for (int r = 1, added = 0; r <= e.size.rows; ++r) {
        Line& line = e.line(r);
        if (!line.isBody()) continue;
        if (!line.has(Line::Modified) && std::exchange(line.DocLineSub, 0) != 0) ++added;
        line.DocLineNumber += added;
        if (std::exchange(first, false)) e.t.LineNumberBase += 2 * added;
    }
}

}  // namespace

void Editor::SendTextAid(uint8_t code) {
    constexpr uint8_t READ_FLAGS = 0xD0, PENDING_DATA_LENGTH = 16;  // two bytes fewer than are sent
    if (code != AREA_FILLING || !t.flags.AidWaiting) t.LastAidCode = code;
    if (!t.flags.TextReadPending) {
        t.flags.AidWaiting |= code != AREA_FILLING;
        return;
    }
    if (code != AREA_FILLING) s.screen.SetKeyboardLocked(true);
    s.output.append(bytesOf({row(), size.columnOf(cursor()), code}));
    Bytes body = bytesOf({0, READ_FLAGS, 0, 0, 0, size.rowOf(t.HomePosition), 0, size.columnOf(t.HomePosition)});
    const std::vector<int> rows = rowsToSend(*this, code);
    for (const int r : rows) {
        appendLine(*this, body, r, line(r).Row);
        line(r).flags &= ~(Line::Modified | Line::ModifiedInMargins);
    }
    appendField(*this, READ_SCREEN, body);
    if (!rows.empty()) {
        RenumberAfterReply(*this);
        if (format.StatusRow != 0) ShowLineNumber();
    }
    const uint8_t state =
        pack({t.flags.TextInsertMode, t.flags.FindMode, t.flags.DeleteConfirmed, false, t.flags.PendingType5,
              t.flags.PendingType3, t.flags.PendingType4, t.flags.PromptLineActive});
    AppendOutput(s, {0, PENDING_DATA_LENGTH, STRUCTURED_FIELD_CLASS, PENDING_DATA, 0, state, 0});
    s.output.append(markBytes(t.pending));
    AppendOutput(s, {t.LastSearchCode, t.PromptAid, 0, 0});
    SendRecord(s);
    t.flags.DeleteConfirmed = t.flags.TextReadPending = s.KeyboardUnlocked = false;
}

}  // namespace text

void ProcessTextStructuredField(Session& s, kernel::ByteReader& in) {
    using namespace text;
    Editor editor(s);
    while (!in.atEnd()) runField(editor, need(in.bytes(need(ByteReader(in).u16be(), BAD_LENGTH)), BAD_LENGTH));
    if (!s.text.flags.TextFormatDefined) return;
    editor.ShowStatusAndScale();
    ShowTextRange(s, 0, s.screen.size().positions());
}

void AppendTextPlane(Session& s, int offset, int count) {
    for (int p = offset; p < offset + count; ++p) s.output.push(s.screen.characters[p], false);
}

void SaveTextScreen(Session& s) {
    using namespace text;
    Editor e(s);
    const TextState& t = s.text;
    const TextScreenFormat& f = t.format;
    const PendingBlock& p = t.pending;
    appendField(e, SCREEN_FORMAT,
                bytesOf({0, pack({f.MarginBoundText, f.LeftTagArea, f.RightTagArea, f.HostCursorControl, f.Restricted}),
                         pack({true, true, f.NoHeaderRows, f.AlternateTables}) | f.HeaderCount, 0, f.TextLines,
                         f.StatusRow, f.ScaleRow, f.PrefixWidth, f.PitchColumn, f.FirstTextRow}));
    const auto write = [&](int inhibit, int cursorControl) {
        return bytesOf({0, pack({true, t.flags.HalfLineFlag}), inhibit, cursorControl, 0, e.row(), 0,
                        e.size.columnOf(e.cursor())});
    };
    Bytes lines = write(INHIBIT, 0);
    for (int r = 1; r <= e.size.rows; ++r) appendLine(e, lines, r, r);
    appendField(e, WRITE_SCREEN, lines);

    Bytes pending{0,
                  pack({t.flags.TextInsertMode, t.flags.FindMode, p.HostDeletesBlock, p.ResetSendsCancel,
                        p.DeleteConfirmFlag, p.HostSearches, false, true}),
                  pack({t.flags.hasPendingOperation(), t.flags.PendingType3, t.flags.PendingType5, t.flags.PendingType4,
                        t.flags.PromptLineActive, t.flags.ErrorLineShown, true})};
    if (t.flags.hasPendingOperation() && p.MarkRow != 0) kernel::append(pending, markBytes(p));
    appendField(e, PENDING_OPERATIONS, pending);

    Bytes scale{0, 0, 0, t.RulerOffset};
    for (const FormatLine& line : t.FormatLineTable) {
        kernel::append(scale, bytesOf({3 + 2 * static_cast<int>(line.pairs.size()), line.flags, line.id}));
        for (const FormatPair pair : line.pairs) kernel::append(scale, Bytes{pair.column, pair.code});
    }
    appendField(e, SCALE_LINE, scale);
    appendField(e, SPECIAL_CHARACTERS, {0, 0, 0, 1, t.RequiredCarrierReturn});
    // A locked keyboard stays locked, as it would have without the save, until the host releases it.
    if (!t.flags.ErrorLineShown && !s.screen.IsKeyboardLocked()) appendField(e, WRITE_SCREEN, write(0, RELEASE));
}

}  // namespace tn5250
