// Lines, margins and cells; the error line, the status row and the scale line.

#include "platform/kernel/format.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {

SavedRow SaveRow(Session& s, int row) {
    const int start = s.screen.size().rowStart(row), end = start + s.screen.size().columns;
    const auto text = s.screen.characters.slice(start, end);
    const auto cells = s.text.cells.slice(start, end);
    return {{text.begin(), text.end()}, {cells.begin(), cells.end()}};
}

void ShowTextRange(Session& s, int position, int count) {
    std::vector<ColourWord> words;
    for (int p = position; p < position + count; ++p) {
        TextCellRecord& cell = s.text.cells[p];
        if (!cell.HasScreenAttribute) cell.ScreenAttribute = s.text.cells[p - 1].ScreenAttribute;
        // In text this attribute is one more visible combination.
        const bool visible = cell.ScreenAttribute == attribute::NON_DISPLAY;
        words.push_back(visible ? colourWordOf(attribute::INTENSIFIED_REVERSE) | colour_word::UNDERLINE
                                : colourWordOf(cell.ScreenAttribute));
        const uint8_t c = s.screen.characters[p];
        s.screen.glyphs[p] = c <= text::REQUIRED_SPACE ? ' ' : c == text::SYLLABLE_HYPHEN ? '-' : s.tables.toAscii[c];
    }
    s.display.WriteCells(position, s.screen.glyphs.slice(position, position + count), words);
}

namespace text {
namespace {

constexpr int AUDIT_COLUMN = 41, AUDIT_WIDTH = 20, LINE_NUMBER_COLUMN = 76, STATUS_ITEM_WIDTH = 4, RULER_LENGTH = 256;

char rulerAt(int offset) {
    if (offset >= RULER_LENGTH) return ' ';
    return kernel::format("....:%s%d", offset < 90 ? "...." : "...", offset / 10 + 1)[offset % 10];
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

Margins Editor::margins(int r) const {
    Margins m{
        size.rowStart(r), size.at(r, 2), 0, size.at(r, size.columns - 1), size.at(r, size.columns - 1), false, false};
    for (const FormatPair pair : FindFormatLine(r).pairs) {
        if (pair.code == FormatPair::LeftMargin) m.left = size.at(r, pair.column), m.hasLeft = true;
        if (pair.code == FormatPair::RightMargin) m.right = size.at(r, pair.column), m.hasRight = true;
    }
    m.indented = std::min(m.left + line(r).Indent1 + line(r).Indent2, m.right);
    return m;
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
    if (!std::exchange(t.ErrorLineShown, true)) s.SavedErrorRow = SaveRow(s, size.rows);
    RestoreRow(size.rows, {});
    const int start = size.rowStart(size.rows);
    startAttribute(start, attribute::RED);
    for (const auto& entry : t.table(ERROR_MESSAGES)) {
        if (entry.size() > 2 && entry[0] == 0 && Refusal(entry[1]) == refusal)
            return put(start, std::span(entry).subspan(2));
    }
    put(start, toEbcdic(s, kernel::format(" %04X ", refusal)));
}

void Editor::AfterMoveUpdate() {
    if (format.StatusRow != 0) ShowAuditWindow(), ShowLineNumber(), ShowPitch();
    if (format.ScaleRow != 0) ShowScaleLine();
    const bool prompts = line(row()).has(Line::PromptOnEntry);
    if (std::exchange(t.EntryPromptShown, prompts) != prompts) {
        prompts ? void(FindTextKeyDefinition(ON_ENTRY, 0)) : RestoreRow(format.PromptRow, {});
    }
    const auto modified = [&](int r) { return line(r).has(Line::Modified); };
    const int first = format.FirstTextRow, last = format.LastTextRow;
    const bool TextAreaFilling =
        (modified(first) && (modified(last) || modified(last - 1))) || (modified(first + 1) && modified(last));
    if (TextAreaFilling) SendTextAid(AREA_FILLING);
}

void Editor::ShowAuditWindow() {
    const auto& table = t.table(AUDIT_WINDOW);
    const auto entry = std::ranges::find_if(table, [&](auto& e) { return e.front() == at(cursor()); });
    const int start = size.at(format.StatusRow, AUDIT_COLUMN);
    s.screen.characters.fill(start, start + AUDIT_WIDTH, EMPTY);
    if (entry != table.end()) put(start, std::span(*entry).subspan(1));
}

void Editor::ShowLineNumber() {
    constexpr int NO_NUMBERS = 7;
    if (t.PromptLineActive || line(format.FirstTextRow).LineSpacing() == NO_NUMBERS) return;
    int halves = t.LineNumberBase;
    for (int r = format.FirstTextRow; r < row() && row() <= format.LastTextRow; ++r) halves += line(r).LineSpacing();
    if (std::exchange(t.ShownLineNumber, halves) == halves) return;
    const std::string digits = kernel::format("%05d", halves / 2 % 100000);
    size_t from = 1 + halves % 2;
    if (digits.starts_with("00") && digits[from] == '0') from = std::min(digits.find_first_not_of('0'), digits.size());
    kernel::Bytes shown = toEbcdic(s, digits.substr(from));
    if (halves % 2) shown.push_back(ebcdic::ONE_HALF);
    shown.resize(STATUS_ITEM_WIDTH, ebcdic::BLANK);
    put(size.at(format.StatusRow, LINE_NUMBER_COLUMN), shown);
}

void Editor::ShowPitch() {
    const auto& pairs =
        FindFormatLine(row() >= format.FirstTextRow && row() <= format.LastTextRow ? row() : format.FirstTextRow).pairs;
    const size_t index = !pairs.empty() && pairs.back().code == FormatPair::Pitch ? pairs.back().column : 0;
    const bool named = index > 0 && index <= t.table(PITCHES).size();
    put(size.at(format.StatusRow, format.PitchColumn),
        named ? t.table(PITCHES)[index - 1] : kernel::Bytes(STATUS_ITEM_WIDTH, ebcdic::BLANK));
}

void Editor::ShowScaleLine() {
    constexpr std::string_view MARKERS = "<>TRCDMNXv|";
    if (line(row()).has(Line::NonTextLine) || t.FormatLineTable.empty()) return;
    if (std::exchange(t.ShownFormatId, line(row()).FormatId) == line(row()).FormatId) return;
    std::string scale(format.PrefixWidth + (format.LeftTagArea ? 5 : 1), ' ');
    for (int offset = t.RulerOffset; std::ssize(scale) < size.columns; ++offset) scale += rulerAt(offset);
    const FormatLine& shown = FindFormatLine(row());
    for (const auto [column, code] : shown.pairs) {
        const bool hidden = (code == FormatPair::LeftMargin && (shown.flags & FormatLine::HideLeft)) ||
                            (code == FormatPair::RightMargin && (shown.flags & FormatLine::HideRight));
        if (!hidden && code != FormatPair::Pitch && column <= size.columns) scale[column - 1] = MARKERS[code - 1];
    }
    const Margins m = margins(row());
    for (int i = 0; i < size.columns && format.MarginBoundText; ++i) scale[i] = m.contain(m.start + i) ? scale[i] : ' ';
    put(size.rowStart(format.ScaleRow), toEbcdic(s, scale.substr(0, size.columns)));
}

}  // namespace text
}  // namespace tn5250
