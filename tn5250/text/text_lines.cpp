// Lines, margins and cells; the error line, the status row and the scale line.

#include "platform/kernel/format.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {

HostTextTable::HostTextTable() {
    for (auto& ids : HostTableIds) ids.fill(NO_ID);
    for (int kind = 0; kind < TABLE_KINDS; ++kind) {
        for (kernel::Bytes& set : sets_[kind]) set.assign(CAPACITY[kind], 0);
    }
}

int HostTextTable::TableSetFor(uint8_t id) {
    constexpr uint8_t FIRST_OF_SET_1 = 0x80;
    return id == NO_ID ? BOTH_SETS : id >= FIRST_OF_SET_1;
}

void HostTextTable::PutTableByte(int set, TableKind kind, size_t offset, uint8_t value) {
    if (offset < CAPACITY[kind]) sets_[kind][set][offset] = value;
}

void HostTextTable::CopyIntoTable(int set, TableKind kind, kernel::ByteSpan source, size_t offset, size_t count) {
    for (size_t i = 0; i < std::min(count, source.size()); ++i) PutTableByte(set, kind, offset + i, source[i]);
}

std::vector<kernel::ByteSpan> HostTextTable::entries(int set, TableKind kind) const {
    const kernel::ByteSpan base = TableBase(set, kind);
    std::vector<kernel::ByteSpan> found;
    for (size_t at = 0; at < base.size() && base[at] != 0 && at + base[at] <= base.size(); at += base[at])
        found.push_back(base.subspan(at + 1, base[at] - 1));
    return found;
}

int HostTextTable::PitchEntryCount(int set) const {
    return static_cast<int>(entries(set, PITCHES).size());
}

void TextState::AllocateTextBuffers(int size) {
    cells.fill(0, size + 1, {});
}

SavedRow SaveRow(Session& s, int row) {
    const int start = s.screen.size().rowStart(row), end = start + s.screen.size().columns;
    const auto text = s.screen.characters.slice(start, end);
    const auto cells = s.text.cells.slice(start, end);
    return {{text.begin(), text.end()}, {cells.begin(), cells.end()}};
}

namespace {

// By screen attribute from 0x20 on. Unlike a field screen, a text screen shows 0x27.
// clang-format off
constexpr std::array<ColourWord, 32> TEXT_COLOURS = {
    0x01, 0x11, 0x02, 0x12, 0x21, 0x31, 0x22, 0x32,
    0x03, 0x13, 0x43, 0x53, 0x23, 0x33, 0x63, 0x08,
    0x24, 0x34, 0x25, 0x35, 0x24, 0x34, 0x25, 0x08,
    0x06, 0x16, 0x07, 0x17, 0x26, 0x36, 0x27, 0x08,
};
// clang-format on

}  // namespace

void ToAsciiRow(Session& s, int position, int count) {
    for (int p = position; p < position + count; ++p) {
        const uint8_t c = s.screen.characters[p];
        s.screen.glyphs[p] = c <= text::REQUIRED_SPACE ? ' ' : c == text::SYLLABLE_HYPHEN ? '-' : s.tables.toAscii[c];
    }
}

void ToEbcdicRow(Session& s, int position, int count) {
    for (int p = position; p < position + count; ++p) s.screen.characters[p] = s.tables.toEbcdic[s.screen.glyphs[p]];
}

void ShowTextRange(Session& s, int position, int count) {
    std::vector<ColourWord> words;
    ColourWord word = TEXT_COLOURS[0];
    for (int p = position; p < position + count; ++p) {
        TextCellRecord& cell = s.text.cells[p];
        if (cell.HasScreenAttribute) {
            word = TEXT_COLOURS[cell.ScreenAttribute % TEXT_COLOURS.size()];
        } else if (p > 0) {
            cell.ScreenAttribute = s.text.cells[p - 1].ScreenAttribute;
            word = TEXT_COLOURS[cell.ScreenAttribute % TEXT_COLOURS.size()];
        }
        words.push_back(word);
    }
    ToAsciiRow(s, position, count);
    s.display.WriteCells(position, s.screen.glyphs.slice(position, position + count), words);
}

namespace text {
namespace {

constexpr int AUDIT_COLUMN = 41, AUDIT_WIDTH = 20, LINE_NUMBER_COLUMN = 76, STATUS_ITEM_WIDTH = 4;

// Past its end the ruler shows blanks.
char rulerAt(size_t offset) {
    return offset < RULER.size() ? RULER[offset] : ' ';
}

kernel::Bytes toEbcdic(const Session& s, std::string_view ascii) {
    kernel::Bytes bytes;
    for (const uint8_t c : ascii) bytes.push_back(s.tables.toEbcdic[c]);
    return bytes;
}

}  // namespace

const FormatLine& Editor::FindFormatLine(int r) const {
    static const FormatLine NONE;
    if (t.FormatLineTable.empty() || line(r).has(Line::NonTextLine)) return NONE;
    const auto found =
        std::ranges::find_if(t.FormatLineTable, [&](auto& f) { return f.id == line(r).FormatId || f.pairs.empty(); });
    return found != t.FormatLineTable.end() ? *found : t.FormatLineTable.front();
}

bool Editor::HasFormatCode(int r, uint8_t code) const {
    return std::ranges::any_of(FindFormatLine(r).pairs, [&](FormatPair pair) { return pair.code == code; });
}

bool Editor::FormatLineFlag(int which, int r) const {
    return FindFormatLine(r).flags & (FormatLine::HideLeft >> which);
}

int Editor::LeftMargin(int r) const {
    const auto& pairs = FindFormatLine(r).pairs;
    const auto codeOf = [&](size_t i) { return i < pairs.size() ? pairs[i].code : 0; };
    int column = 2;
    if (codeOf(0) == FormatPair::LeftMargin) {
        column = pairs[0].column;
    } else if (codeOf(0) == FormatPair::Edge && codeOf(1) == FormatPair::LeftMargin) {
        column = pairs[1].column;
    }
    return size.at(r, column);
}

int Editor::RightMargin(int r) const {
    const auto& pairs = FindFormatLine(r).pairs;
    const size_t n = pairs.size();
    // Counted from the end.
    const auto codeOf = [&](size_t back) { return back < n ? pairs[n - 1 - back].code : 0; };
    const auto trails = [](uint8_t code) { return code == FormatPair::Edge || code == FormatPair::Pitch; };
    int column = size.columns - 1;
    if (codeOf(0) == FormatPair::RightMargin) {
        column = pairs[n - 1].column;
    } else if (codeOf(1) == FormatPair::RightMargin && trails(codeOf(0))) {
        column = pairs[n - 2].column;
    } else if (codeOf(2) == FormatPair::RightMargin && codeOf(1) == FormatPair::Edge &&
               codeOf(0) == FormatPair::Pitch) {
        column = pairs[n - 3].column;
    }
    return size.at(r, std::min(column, size.columns));
}

int Editor::EffectiveLeftMargin(int r, int margin) const {
    return margin + line(r).Indent1 + line(r).Indent2;
}

Margins Editor::margins(int r) const {
    const int lastColumn = size.at(r, size.columns - 1);
    const int left = LeftMargin(r), right = RightMargin(r);
    return {.start = size.rowStart(r),
            .left = left,
            .indented = std::min(EffectiveLeftMargin(r, left), right),
            .right = right,
            .lastColumn = lastColumn,
            .hasLeft = HasFormatCode(r, FormatPair::LeftMargin),
            .hasRight = HasFormatCode(r, FormatPair::RightMargin)};
}

bool Editor::IsInPrefixArea(int position) const {
    const Margins m = margins(size.rowOf(position));
    return size.columnOf(position) <= format.PrefixWidth && m.hasLeft && position < m.left;
}

bool Editor::inBodyText(bool orPrefix) const {
    return line(row()).isBody() && (margins(row()).contain(cursor()) || (orPrefix && IsInPrefixArea(cursor())));
}

bool Editor::endsLine(uint8_t c) const {
    return c == CARRIER_RETURN || c == t.RequiredCarrierReturn || c == PAGE_END || c == SYLLABLE_HYPHEN;
}

// Both ends count; from - 1 when all is empty.
int Editor::lastFilled(int from, int to) const {
    while (to >= from && at(to) == EMPTY) --to;
    return std::max(to, from - 1);
}

bool Editor::holds(int from, int to, bool (*test)(uint8_t)) const {
    return std::ranges::any_of(s.screen.characters.slice(from, to + 1), test);
}

std::optional<FormatPair> Editor::stopAfter(int position, int limit) const {
    const int r = size.rowOf(position);
    for (const FormatPair pair : FindFormatLine(r).pairs) {
        if (pair.isTabStop() && size.at(r, pair.column) > position && size.at(r, pair.column) <= limit) return pair;
    }
    return std::nullopt;
}

int Editor::NextTabStop(int position) const {
    const auto stop = stopAfter(position, margins(size.rowOf(position)).right);
    return stop ? size.at(size.rowOf(position), stop->column) : position;
}

// What the stretch uncovers is left empty.
void Editor::MoveTextBytes(int from, int length, int by) {
    for (int i = 0; i < length && by != 0; ++i) {
        const int p = by > 0 ? from + length - 1 - i : from + i;
        at(p + by) = std::exchange(at(p), EMPTY);
        t.cells[p + by] = std::exchange(t.cells[p], {});
    }
}

void Editor::erase(int from, int to) {
    s.screen.characters.fill(from, to + 1, EMPTY);
    t.cells.fill(from, to + 1, {});
}

void Editor::put(int position, kernel::ByteSpan bytes) {
    for (const uint8_t byte : bytes) at(position++) = byte;
}

void Editor::MarkLineModified(int position) {
    const int r = size.rowOf(position);
    line(r).flags |= Line::Modified | (margins(r).contain(position) ? uint32_t{Line::ModifiedInMargins} : 0);
}

void Editor::RestoreRow(int r, const SavedRow& saved) {
    erase(size.rowStart(r), size.at(r, size.columns));
    for (int i = 0; i < std::min<int>(size.columns, saved.text.size()); ++i) {
        at(size.rowStart(r) + i) = saved.text[i];
        t.cells[size.rowStart(r) + i] = saved.cells[i];
    }
}

void Editor::RecheckAttributeEnd(int r) {
    const Margins m = margins(r);
    int p = m.right + 1;
    while (p >= m.left - 1 && !t.cells[p].HasScreenAttribute) --p;
    if (p < m.left - 1 || t.cells[p].ScreenAttribute == attribute::NORMAL) return;
    startAttribute(m.right + 1, attribute::NORMAL);
    line(r).flags |= Line::AddedAttributeEnd;
}

void Editor::RemoveAddedAttributeEnd(int r) {
    if (line(r).has(Line::AddedAttributeEnd)) t.cells[margins(r).right + 1].HasScreenAttribute = false;
    RecheckAttributeEnd(r);
}

bool Editor::refuse(bool condition, Refusal refusal) {
    if (condition) ShowTextOperatorError(refusal);
    return condition;
}

void Editor::ShowTextOperatorError(Refusal refusal) {
    s.screen.SetKeyboardLocked(true);
    if (!std::exchange(t.flags.ErrorLineShown, true)) s.SavedErrorRow = SaveRow(s, size.rows);
    RestoreRow(size.rows, {});
    const int start = size.rowStart(size.rows);
    startAttribute(start, attribute::RED);
    for (const auto& entry : t.table(ERROR_MESSAGES)) {
        enum EntryOffset : size_t { ZERO, CODE, TEXT };
        if (entry.size() > TEXT && entry[ZERO] == 0 && Refusal(entry[CODE]) == refusal)
            return put(start, entry.subspan(TEXT));
    }
    put(start, toEbcdic(s, kernel::format(" %04X ", refusal)));
}

void Editor::ShowStatusAndScale() {
    if (format.StatusRow != 0) ShowAuditWindow(), ShowLineNumber(), ShowPitch();
    if (format.ScaleRow != 0) ShowScaleLine();
}

void Editor::AfterMoveUpdate() {
    ShowStatusAndScale();
    const bool prompts = line(row()).has(Line::PromptOnEntry);
    if (std::exchange(t.flags.EntryPromptShown, prompts) != prompts) {
        prompts ? void(FindTextKeyDefinition(ON_ENTRY, 0)) : RestoreRow(format.PromptRow, {});
    }
    const auto modified = [&](int r) { return line(r).has(Line::Modified); };
    const int first = format.FirstTextRow, last = format.LastTextRow;
    const bool TextAreaFilling =
        (modified(first) && (modified(last) || modified(last - 1))) || (modified(first + 1) && modified(last));
    if (TextAreaFilling) SendTextAid(AREA_FILLING);
}

// Writes a status display and tells whether it changed.
bool Editor::showOnStatusRow(int position, kernel::ByteSpan shown) {
    const auto now = s.screen.characters.slice(position, position + static_cast<int>(shown.size()));
    if (std::ranges::equal(now, shown.first(now.size()))) return false;
    put(position, shown);
    return true;
}

void Editor::ShowAuditWindow() {
    const auto table = t.table(AUDIT_WINDOW);
    const auto entry = std::ranges::find_if(table, [&](kernel::ByteSpan e) { return e.front() == at(cursor()); });
    kernel::Bytes shown(AUDIT_WIDTH, EMPTY);
    if (entry != table.end())
        std::ranges::copy(entry->subspan(1).first(std::min<size_t>(entry->size() - 1, AUDIT_WIDTH)), shown.begin());
    showOnStatusRow(size.at(format.StatusRow, AUDIT_COLUMN), shown);
}

void Editor::ShowLineNumber() {
    constexpr int NO_NUMBERS = 7;
    if (t.flags.PromptLineActive || line(format.FirstTextRow).LineSpacing() == NO_NUMBERS) return;
    int halves = t.LineNumberBase;
    for (int r = format.FirstTextRow; r < row() && row() <= format.LastTextRow; ++r) halves += line(r).LineSpacing();
    if (std::exchange(t.ShownLineNumber, halves) == halves) return;
    std::string digits = kernel::format("%05d", halves / 2 % 100000);
    if (halves % 2) digits += static_cast<char>(s.tables.toAscii[ebcdic::ONE_HALF]);
    digits += "    ";
    size_t from = 1 + halves % 2;
    if (digits.starts_with("00") && digits[from] == '0') from = digits.find_first_not_of('0');
    const int start = size.at(format.StatusRow, LINE_NUMBER_COLUMN);
    std::ranges::copy(digits.substr(from, STATUS_ITEM_WIDTH),
                      s.screen.glyphs.slice(start, start + STATUS_ITEM_WIDTH).begin());
    ToEbcdicRow(s, start, STATUS_ITEM_WIDTH);
}

void Editor::ShowPitch() {
    const int counted = row() >= format.FirstTextRow && row() <= format.LastTextRow ? row() : format.FirstTextRow;
    const auto& pairs = FindFormatLine(counted).pairs;
    const size_t index = !pairs.empty() && pairs.back().code == FormatPair::Pitch ? pairs.back().column : 0;
    const auto pitches = t.table(PITCHES);
    kernel::Bytes shown(STATUS_ITEM_WIDTH, ebcdic::BLANK);
    if (index > 0 && index <= pitches.size())
        std::ranges::copy(pitches[index - 1].first(STATUS_ITEM_WIDTH), shown.begin());
    showOnStatusRow(size.at(format.StatusRow, format.PitchColumn), shown);
}

void Editor::ShowScaleLine() {
    constexpr std::string_view MARKERS = "<>TRCDMNXv|";
    constexpr int TAG_AREA = 4;
    const int r = row();
    if (line(r).has(Line::NonTextLine) || t.FormatLineTable.empty()) return;
    if (std::exchange(t.ShownFormatId, line(r).FormatId) == line(r).FormatId) return;
    const int start = size.rowStart(format.ScaleRow);
    const auto shown = s.screen.glyphs.slice(start, start + size.columns);
    const int rulerStart = format.PrefixWidth + 1 + (format.MarginBoundText && format.LeftTagArea ? TAG_AREA : 0);
    for (int i = 0; i < std::ssize(shown); ++i)
        shown[i] = i < rulerStart ? ' ' : rulerAt(t.RulerOffset + i - rulerStart);
    const FormatLine& formatLine = FindFormatLine(r);
    for (const auto [column, code] : formatLine.pairs) {
        const bool hidden = (code == FormatPair::LeftMargin && FormatLineFlag(HIDE_LEFT, r)) ||
                            (code == FormatPair::RightMargin && FormatLineFlag(HIDE_RIGHT, r));
        if (!hidden && code != FormatPair::Pitch && column >= 1 && column <= size.columns)
            shown[column - 1] = MARKERS[code - 1];
    }
    const Margins m = margins(r);
    for (int i = 0; i < size.columns && format.MarginBoundText; ++i) {
        if (!m.contain(m.start + i)) shown[i] = ' ';
    }
    ToEbcdicRow(s, start, size.columns);
}

}  // namespace text
}  // namespace tn5250
