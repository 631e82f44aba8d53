// The structured fields with which the host drives text-assist mode, and those that go back in replies and saves.

#include "tn5250/datastream/records.h"
#include "tn5250/datastream/sense.h"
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
constexpr std::pair<uint8_t, uint16_t> TEXT_ATTRIBUTES[] = {
    {0x84, TextCellRecord::WordEnd}, {0x00, TextCellRecord::InWord}, {0x81, 0x101}, {0x82, 0x102}};
constexpr size_t LINE_HEADER_SIZE = 15;
constexpr auto BAD_LENGTH = Sense::StructuredFieldLength;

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

TextScreenFormat readFormat(ByteSpan f, ScreenSize size) {
    checkLength(f.size() == 7 || f.size() == 9 || (f.size() >= 11 && f.size() <= 14));
    TextScreenFormat n{.HeaderCount = f[6] & 0x0F, .PrefixWidth = 0, .PitchColumn = 15};
    bool valid, headerRows;
    unpack(f[5],
           {&n.MarginBoundText, &n.LeftTagArea, &n.RightTagArea, &n.HostCursorControl, &n.Restricted, &n.KeepScreen});
    unpack(f[6], {&valid, &headerRows, &n.NoHeaderRows, &n.AlternateTables});
    check(f[4] == 0 && valid && (headerRows || n.NoHeaderRows));
    check(n.MarginBoundText ? !n.Restricted && !(n.LeftTagArea && n.RightTagArea) : !n.LeftTagArea && !n.RightTagArea);
    if (n.NoHeaderRows) n.FirstTextRow = 1, n.StatusRow = n.ScaleRow = 0;
    n.TextLines = size.rows - n.FirstTextRow;
    const auto take = [&](size_t at, int& value, int lowest, int highest) {
        if (at < f.size()) check((value = f[at]) >= lowest && value <= highest);
    };
    check(f.size() == 7 || f[7] == 0);
    take(8, n.TextLines, 5, n.TextLines);
    if (n.HeaderCount > 8) take(9, n.StatusRow, 0, size.rows), take(10, n.ScaleRow, 0, size.rows);
    take(11, n.PrefixWidth, 0, n.Restricted ? 0 : size.columns - 5);
    take(12, n.PitchColumn, 1, size.columns - 4);
    take(13, n.FirstTextRow, n.FirstTextRow, size.rows - n.TextLines);
    n.LastTextRow = n.FirstTextRow + n.TextLines - 1;
    n.PromptRow = n.NoHeaderRows ? n.LastTextRow + 1 : size.rows;
    return n;
}

void DefineTextScreenFormat(Editor& e, ByteSpan f) {
    TextState& t = e.t;
    t.format = readFormat(f, e.size);
    t.TextFormatDefined = true;
    t.HomePosition = 0;
    t.ShownFormatId = t.ShownLineNumber = std::nullopt;
    if (!t.format.KeepScreen) {
        e.erase(0, e.size.positions());
        e.s.display.ClearShadowBuffer();
        e.SetTextCursor(0);
    }
    e.startAttribute(0, attribute::NORMAL);
    e.s.screen.SetKeyboardLocked(true);
    e.setInsertMode(t.TextInsertMode);
    t.FormatLineTable.clear();
    for (uint16_t r = 1; r <= ALTERNATE_SIZE.rows; ++r) t.lines[r] = {.Row = r};
}

void DefinePendingOperations(Editor& e, ByteSpan f) {
    constexpr uint8_t STATE_BITS = 0x7F, SET = 0x02, CLEAR = 0x01;
    checkLength(f.size() == 7 || f.size() == 14);
    check(f[4] == 0 && (!(f[6] & STATE_BITS) || (f[6] & (SET | CLEAR)) == SET));
    TextState& t = e.t;
    PendingBlock p;
    if (f.size() == 14) {
        check(f[10] == 0 && f[12] == 0 && !e.line(f[11]).has(Line::NonTextLine));
        check(f[13] >= std::max(t.format.PrefixWidth, 1) && f[13] <= e.size.columns);
        p = {.markAttribute = f[7], .markByte = f[8], .nextAttribute = f[9], .mark = {f[11], f[13]}};
    }
    unpack(f[5], {&t.TextInsertMode, &t.FindMode, &p.HostDeletesBlock, &p.ResetSendsCancel, &p.DeleteConfirmFlag,
                  &p.HostSearches, nullptr, &p.KeepInsertOnReset});
    unpack(f[6], {&p.PendingOpsLocked, &t.PendingType3, &t.PendingType5, &t.PendingType4, &t.PromptLineActive,
                  &t.ErrorLineShown});
    t.pending = p;
    if (!t.FindMode) t.clearPendingOperations();
    e.setInsertMode(t.TextInsertMode);
}

void checkPairs(const Editor& e, const std::vector<FormatPair>& pairs) {
    int low = e.format.PrefixWidth + 3, high = e.size.columns - 2;
    bool left = false, right = false, edge = false, pitch = false, afterTab = false;
    for (const FormatPair pair : pairs) {
        const int column = pair.column;
        check(pair.code != 0 && pair.code <= (e.format.Restricted ? FormatPair::RightMargin : FormatPair::Pitch));
        if (pair.code == FormatPair::Pitch) {
            check(!pitch && column <= std::ssize(e.t.table(PITCHES)));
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
    checkLength(f.size() >= 8 && f.size() <= 407);
    check(f[4] == 0 && f[5] == 0 &&
          (e.format.MarginBoundText || f[7] + e.size.columns - e.format.PrefixWidth - 1 <= 256));
    e.t.FormatLineTable.clear();
    e.t.RulerOffset = f[7];
    std::vector<FormatLine> table;
    for (ByteReader in(f.subspan(8)); !in.atEnd();) {
        const ByteSpan entry = need(in.bytes(*in.peek()), BAD_LENGTH);
        checkLength(entry.size() >= 3);
        check(!(entry[1] & ~(FormatLine::HideLeft | FormatLine::HideRight | FormatLine::Reserved)));
        table.push_back({entry[1], entry[2]});
        for (size_t i = 3; i + 1 < entry.size(); i += 2) table.back().pairs.push_back({entry[i], entry[i + 1]});
        checkPairs(e, table.back().pairs);
    }
    e.t.FormatLineTable = std::move(table);
    e.t.ShownFormatId.reset();
}

void endWordAttribute(Editor& e, int position) {
    const uint8_t stops[] = {EMPTY,          ebcdic::BLANK, REQUIRED_TAB,
                             CARRIER_RETURN, TAB_SYMBOL,    e.t.RequiredCarrierReturn,
                             PAGE_END,       STOP_CODE,     STOP_GUARD};
    e.t.cells[position].TextAttribute = TextCellRecord::WordEnd;
    for (; position > 0 && !std::ranges::count(stops, e.at(position - 1)); --position) {
        if (uint16_t& kept = e.t.cells[position - 1].TextAttribute) kept |= TextCellRecord::InWord;
    }
    e.t.cells[position].TextAttribute |= TextCellRecord::InWord;
}

void placeInsert(Editor& e, int position, ByteSpan insert) {
    if (insert[0] == SCREEN_ATTRIBUTE) {
        check(isAttribute(insert[1] - ATTRIBUTE_BIAS));
        return e.startAttribute(position, insert[1] - ATTRIBUTE_BIAS);
    }
    const auto* known = std::ranges::find_if(TEXT_ATTRIBUTES, [&](auto pair) { return pair.first == insert[1]; });
    check(insert[0] == TEXT_ATTRIBUTE && known != std::end(TEXT_ATTRIBUTES));
    e.t.cells[position].TextAttribute = known->second;
}

void writeLine(Editor& e, ByteSpan h) {
    checkLength(h.size() >= LINE_HEADER_SIZE);
    const auto word = [&](int at) -> uint16_t { return h[at] << 8 | h[at + 1]; };
    const Line line{(word(2) << 8 | h[6]) & Line::KEPT_FLAGS, word(4), word(7), word(9), h[11], h[12], h[13], h[14]};
    const int r = line.Row;
    check(r >= 1 && r <= e.size.rows);
    check((r >= e.format.FirstTextRow && r <= e.format.LastTextRow) || line.has(Line::NonTextLine) ||
          (line.has(Line::HeaderLine) && r > 2));
    if (r == e.format.PromptRow) e.t.PromptLineActive = false;
    if (line.has(Line::ClearFirst)) e.RestoreRow(r, {});
    int position = e.size.rowStart(r);
    for (ByteReader in(h.subspan(LINE_HEADER_SIZE)); const auto byte = in.u8();) {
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
    e.line(r) = line;
}

void WriteTextScreen(Editor& e, ByteSpan f) {
    constexpr uint8_t UNUSED = 0x07;
    checkLength(f.size() == 8 || f.size() >= 12);
    check(f[4] == 0 && (f[5] & (VALID | UNUSED)) == VALID && !(f[6] & ~INHIBIT));
    TextState& t = e.t;
    t.HalfLineFlag = f[5] & HALF_LINE;
    if (f[6] & INHIBIT) e.s.screen.SetKeyboardLocked(true);
    int home = t.HomePosition;
    if (f.size() > 8) {
        check(f[8] == 0 && f[9] >= 1 && f[9] <= e.size.rows && f[10] == 0 && f[11] >= 1 && f[11] <= e.size.columns);
        home = e.size.at(f[9], f[11]);
        for (ByteReader in(f.subspan(12)); !in.atEnd();)
            writeLine(e, need(in.bytes(need(ByteReader(in).u16be(), BAD_LENGTH)), BAD_LENGTH));
    }
    std::vector<int> numbers;
    for (int r = 1; r <= e.size.rows; ++r) {
        if (!e.line(r).isBody()) continue;
        check(!std::ranges::count(numbers, e.line(r).number()));
        if (numbers.empty()) t.LineNumberBase = 2 * e.line(r).DocLineNumber + t.HalfLineFlag;
        numbers.push_back(e.line(r).number());
    }
    check(!(f[7] & VALID));
    const bool locked = e.s.screen.IsKeyboardLocked();
    if (!t.PromptLineActive || e.size.rowOf(home) == e.format.PromptRow) {
        t.HomePosition = home;
        if (locked && !(f[7] & KEEP_CURSOR)) e.SetTextCursor(home);
    }
    if (!locked || !(f[7] & RELEASE)) return;
    e.s.screen.SetKeyboardLocked(t.AidWaiting = false);
    e.AfterMoveUpdate();
}

void DefineSpecialCharacters(Editor& e, ByteSpan f) {
    checkLength(f.size() == 7 || f.size() == 9);
    check((f[4] | f[5] | f[6]) == 0);
    if (f.size() == 7) return;
    check(f[7] == 1 && (f[8] == 0x06 || f[8] == 0x1F || f[8] > ebcdic::BLANK));
    e.t.RequiredCarrierReturn = f[8];
}

void checkCommandKey(uint8_t key, KeyAction action) {
    check(((key >= 1 && key <= COMMAND_KEY_COUNT) || key >= SYMBOLS_ENTRY) && action >= KeyAction::Prompt);
    check(action <= (key == ON_ENTRY || key == UNUSED_ENTRY ? KeyAction::Show : KeyAction::Hyphen));
}

void defineTable(Editor& e, TableKind kind, ByteSpan f) {
    constexpr struct {
        size_t longestField, shortestEntry, longestEntry;
    } LIMITS[] = {{516, 2, 22}, {388, 3, 82}, {772, 3, 83}, {85, 5, 5}};
    constexpr size_t MOST_PITCHES = 12;
    checkLength(f.size() >= 5 && f.size() <= LIMITS[kind].longestField);
    if (f[4] == HostTextTable::NO_ID) return e.t.tables[kind].fill({});
    HostTextTable& set = e.t.tables[kind][f[4] >> 7];
    if (set.id == f[4]) return;
    set.entries.clear();
    HostTextTable loaded{f[4]};
    for (ByteReader in(f.subspan(5)); !in.atEnd();) {
        const ByteSpan entry = need(in.bytes(*in.peek()), BAD_LENGTH);
        checkLength(entry.size() >= LIMITS[kind].shortestEntry && entry.size() <= LIMITS[kind].longestEntry);
        if (kind == COMMAND_KEYS) checkCommandKey(entry[1], KeyAction(entry[2]));
        if (kind != PITCHES || loaded.entries.size() < MOST_PITCHES)
            loaded.entries.emplace_back(entry.begin() + 1, entry.end());
    }
    set = std::move(loaded);
}

void DefineFakeDpCommandKey(Editor& e, ByteSpan f) {
    require(e.format.Restricted, Sense::NoTextFormat);
    checkLength(f.size() >= 7 && f.size() <= 17);
    check((f[4] | f[5] | f[6]) == 0);
    for (ByteReader in(f.subspan(7)); !in.atEnd();) {
        bool isShort, isLong;
        unpack(need(in.peek(1), BAD_LENGTH), {&isShort, &isLong});
        check(isShort != isLong);
        checkLength(in.peek() == (isShort ? 2 : 4) && in.skip(*in.peek()));
    }
}

void ReadTextScreen(Editor& e, ByteSpan f) {
    checkLength(f.size() == 8);
    check(std::ranges::equal(f.subspan(4), Bytes{0, VALID, 0, 0}));
    e.t.TextReadPending = e.s.KeyboardUnlocked = true;
    if (std::exchange(e.t.AidWaiting, false)) e.SendTextAid(e.t.LastAidCode);
}

void runField(Editor& e, ByteSpan f) {
    checkLength(f.size() >= 4);
    require(f[2] == STRUCTURED_FIELD_CLASS && f[3] >= AUDIT_TABLE && f[3] <= FAKE_KEYS && f[3] != PENDING_DATA,
            Sense::StructuredFieldType);
    switch (f[3]) {
        case AUDIT_TABLE: return defineTable(e, AUDIT_WINDOW, f);
        case KEY_TABLE: return defineTable(e, COMMAND_KEYS, f);
        case MESSAGE_TABLE: return defineTable(e, ERROR_MESSAGES, f);
        case PITCH_TABLE: return defineTable(e, PITCHES, f);
        case SCREEN_FORMAT: return DefineTextScreenFormat(e, f);
    }
    require(e.t.TextFormatDefined, Sense::NoTextFormat);
    switch (f[3]) {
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
        const int kept = cell.TextAttribute > TextCellRecord::InWord ? cell.TextAttribute & ~4 : cell.TextAttribute;
        for (const auto& [code, value] : TEXT_ATTRIBUTES) {
            if (value == kept) kernel::append(text, Bytes{INSERT_MARK, TEXT_ATTRIBUTE, code});
        }
        text.push_back(e.at(p));
    }
    const Line& l = e.line(r);
    kernel::appendU16be(out, text.size() + LINE_HEADER_SIZE);
    kernel::appendU16be(out, l.flags >> 8);
    kernel::append(
        out, bytesOf({0, reportedRow, static_cast<int>(l.flags), l.HostValue >> 8, l.HostValue, l.DocLineNumber >> 8,
                      l.DocLineNumber, l.DocLineSub, l.Indent1, l.Indent2, l.FormatId}));
    kernel::append(out, text);
}

Bytes markBytes(const PendingBlock& p) {
    return bytesOf({p.markAttribute, p.markByte, p.nextAttribute, 0, p.mark.row, 0, p.mark.column});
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
    if (code != AREA_FILLING || !t.AidWaiting) t.LastAidCode = code;
    if (!t.TextReadPending) {
        t.AidWaiting |= code != AREA_FILLING;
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
    const uint8_t state = pack({t.TextInsertMode, t.FindMode, t.DeleteConfirmed, false, t.PendingType5, t.PendingType3,
                                t.PendingType4, t.PromptLineActive});
    AppendOutput(s, {0, PENDING_DATA_LENGTH, STRUCTURED_FIELD_CLASS, PENDING_DATA, 0, state, 0});
    s.output.append(markBytes(t.pending));
    AppendOutput(s, {t.LastSearchCode, t.PromptAid, 0, 0});
    SendRecord(s);
    t.DeleteConfirmed = t.TextReadPending = s.KeyboardUnlocked = false;
}

}  // namespace text

void ProcessTextStructuredField(Session& s, kernel::ByteReader& in) {
    using namespace text;
    Editor editor(s);
    while (!in.atEnd()) runField(editor, need(in.bytes(need(ByteReader(in).u16be(), BAD_LENGTH)), BAD_LENGTH));
    if (s.text.TextFormatDefined) ShowTextRange(s, 0, s.screen.size().positions());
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
        return bytesOf(
            {0, pack({true, t.HalfLineFlag}), inhibit, cursorControl, 0, e.row(), 0, e.size.columnOf(e.cursor())});
    };
    Bytes lines = write(INHIBIT, 0);
    for (int r = 1; r <= e.size.rows; ++r) appendLine(e, lines, r, r);
    appendField(e, WRITE_SCREEN, lines);

    Bytes pending{0,
                  pack({t.TextInsertMode, t.FindMode, p.HostDeletesBlock, p.ResetSendsCancel, p.DeleteConfirmFlag,
                        p.HostSearches, false, true}),
                  pack({t.hasPendingOperation(), t.PendingType3, t.PendingType5, t.PendingType4, t.PromptLineActive,
                        t.ErrorLineShown, true})};
    if (t.hasPendingOperation() && p.mark.row != 0) kernel::append(pending, markBytes(p));
    appendField(e, PENDING_OPERATIONS, pending);

    Bytes scale{0, 0, 0, t.RulerOffset};
    for (const FormatLine& line : t.FormatLineTable) {
        kernel::append(scale, bytesOf({3 + 2 * static_cast<int>(line.pairs.size()), line.flags, line.id}));
        for (const FormatPair pair : line.pairs) kernel::append(scale, Bytes{pair.column, pair.code});
    }
    appendField(e, SCALE_LINE, scale);
    appendField(e, SPECIAL_CHARACTERS, {0, 0, 0, 1, t.RequiredCarrierReturn});
    // A locked keyboard stays locked, as it would have without the save, until the host releases it.
    if (!t.ErrorLineShown && !s.screen.IsKeyboardLocked()) appendField(e, WRITE_SCREEN, write(0, RELEASE));
}

}  // namespace tn5250
