// Changing the text: typing, word wrap, opening lines, tab fields, deletion, centring and attributes.

#include "tn5250/text/text_editor.h"

namespace tn5250::text {

void Editor::TypeTextCharacter(uint8_t c) {
    const bool inPrefix = IsInPrefixArea(cursor());
    const bool inAnswer =
        row() == format.PromptRow && cursor() >= t.PromptInputStart && cursor() < margins(row()).lastColumn;
    if (refuse(t.flags.PromptLineActive ? !inAnswer : !inPrefix && !inBodyText(false), Refusal::BadPosition)) return;
    if (t.flags.PromptLineActive || inPrefix) {
        ReplaceCharacter(c);
    } else if (t.flags.FindMode) {
        findNext(c);
    } else {
        t.flags.TextInsertMode ? InsertCharacter(c) : ReplaceCharacter(c);
    }
    AfterMoveUpdate();
}

void Editor::ReplaceCharacter(uint8_t c) {
    const int p = cursor(), r = row();
    const Margins m = margins(r);
    if (refuse(!t.flags.PromptLineActive && blocksTyping(at(p)), Refusal::Protected)) return;
    if (!t.flags.PromptLineActive && at(p) == PAGE_END) return InsertCharacter(c);
    const SavedRow saved = SaveRow(s, r);
    at(p) = c;
    FillGapWithBlanks(p);
    MarkLineModified(p);
    SetTextCursor(p + 1);
    if (IsInPrefixArea(p) && size.columnOf(p) == format.PrefixWidth) SetTextCursor(size.rowStart(NextTextRow(r, 1)));
    if (p != m.right) return;
    if (format.HostCursorControl && !m.hasRight) {
        SetTextCursor(p);
        SendTextAid(TYPED_PAST_END);
        SetTextCursor(p + 1);
    } else if (bool needHost = false; !WrapAfterOverflow(r, p, needHost)) {
        RestoreRow(r, saved);
        SetTextCursor(p);
        refuse(!t.flags.ErrorLineShown, Refusal::NoRoom);
    }
}

void Editor::answerPromptWith(uint8_t symbol) {
    if (!refuse(cursor() < t.PromptInputStart || cursor() >= margins(format.PromptRow).right, Refusal::BadPosition))
        ReplaceCharacter(symbol);
}

std::optional<Editor::TabField> Editor::TabContext(int position) const {
    const int r = size.rowOf(position);
    const Margins m = margins(r);
    int symbol = position - 1;
    while (symbol >= m.indented && !isTab(at(symbol))) --symbol;
    if (symbol < m.indented && (m.hasLeft || !line(r).has(Line::InTabField | Line::InRequiredTabField)))
        return std::nullopt;
    int limit = position;
    while (limit < m.right && !isTab(at(limit))) ++limit;
    TabField field{symbol, limit, stopAfter(symbol, limit)};
    const bool required = symbol < m.indented ? line(r).has(Line::InRequiredTabField) : at(symbol) == REQUIRED_TAB;
    if (field.stop && required) field.stop->code = FormatPair::LeftTab;
    return field;
}

void Editor::FillGapWithBlanks(int p) {
    const Margins m = margins(size.rowOf(p));
    if (p <= m.left) return;
    const auto blank = [&](int from, int to) { s.screen.characters.fill(from, to, ebcdic::BLANK); };
    const int q = lastFilled(m.indented, p - 1);
    if (const auto field = TabContext(p)) {
        if (q > field->symbol) blank(q + 1, p);
        const int last = lastFilled(p, field->limit - 1);
        std::ranges::replace(s.screen.characters.slice(p, last), EMPTY, ebcdic::BLANK);
    } else {
        blank(q >= m.indented && at(q) == CARRIER_RETURN && !format.Restricted && !t.flags.PromptLineActive ? q : q + 1,
              p);
    }
}

void Editor::InsertCharacter(uint8_t c) {
    const auto field = TabContext(cursor());
    const uint8_t code = field && field->stop ? field->stop->code : uint8_t{FormatPair::LeftTab};
    const bool growsLeft = code == FormatPair::RightTab || code == FormatPair::OtherTab ||
                           (code >= FormatPair::PeriodTab && size.columnOf(cursor()) <= field->stop->column);
    if (((growsLeft && PushLeft(c)) || InsertShiftRight(c)) && field) RealignTabs(cursor());
}

bool Editor::PushLeft(uint8_t c) {
    const int p = cursor(), left = margins(row()).left;
    int gap = p - 1;
    while (gap > left && at(gap) != EMPTY && !isTab(at(gap))) --gap;
    if (gap <= left || at(gap) != EMPTY) return false;
    ShiftAndPut(p - 1, p - gap - 1, 1, false, c);
    return true;
}

std::optional<int> Editor::FindRoom(int p) const {
    const int right = margins(size.rowOf(p)).right;
    for (int q = p; q < right; ++q) {
        if (at(q) == EMPTY) return q;
    }
    // A soft line end may move onto the right margin, so long as nothing stands there.
    if (p < right && at(right) == EMPTY && (at(right - 1) == CARRIER_RETURN || at(right - 1) == SYLLABLE_HYPHEN))
        return right;
    return std::nullopt;
}

int Editor::ShiftAndPut(int p, int length, int by, bool rightwards, uint8_t c) {
    if (rightwards) {
        MoveTextBytes(p, length, by);
    } else {
        MoveTextBytes(p - length + 1, length, -by);
    }
    const TextCellRecord& neighbour = t.cells[rightwards ? p + 1 : p - 1];
    t.cells[p] = {.ScreenAttribute = neighbour.ScreenAttribute,
                  .HasScreenAttribute = !rightwards && t.cells[p].HasScreenAttribute};
    at(p) = c;
    MarkLineModified(p);
    FillGapWithBlanks(p);
    return p + 1;
}

// False when the character was refused or the host has been asked.
bool Editor::InsertShiftRight(uint8_t c) {
    const int p = cursor(), r = row();
    const Margins m = margins(r);
    if (const auto room = FindRoom(p)) {
        SetTextCursor(ShiftAndPut(p, *room - p, 1, true, c));
        return true;
    }
    // Without room the text is pushed one past the right margin, which must not hold a character of its own.
    if (refuse(format.Restricted || (p <= m.right && at(m.right + 1) != EMPTY), Refusal::NoRoom)) return false;
    const SavedRow saved = SaveRow(s, r);
    SetTextCursor(ShiftAndPut(p, std::max(m.right + 1 - p, 0), 1, true, c));
    bool needHost = false;
    if (format.HostCursorControl && !m.hasRight && p + 1 >= m.lastColumn) {
        SendTextAid(c == TAB_SYMBOL ? TAB_PAST_END : c == REQUIRED_TAB ? REQUIRED_TAB_PAST_END : TYPED_PAST_END);
    } else if (WrapAfterOverflow(r, m.right + 1, needHost)) {
        return true;
    } else if (!format.HostCursorControl || line(r).has(Line::NoWrap) ||
               (!(p + 1 > m.lastColumn && needHost) && m.hasLeft && m.hasRight)) {
        RestoreRow(r, saved);
        SetTextCursor(p);
        refuse(!t.flags.ErrorLineShown, Refusal::NoRoom);
    } else {
        SendTextAid(p + 1 > m.lastColumn && needHost ? NEED_LINE : OVERFLOW_LINE);
    }
    return false;
}

// `end` is the last position of the overflowing text.
bool Editor::WrapAfterOverflow(int r, int end, bool& needHost) {
    if (format.Restricted) return SetTextCursor(margins(NextTextRow(r, 1)).left), true;
    const Margins m = margins(r);
    const auto field = TabContext(std::clamp(cursor(), m.left, m.right));
    const bool aligned = field && field->stop && field->stop->code != FormatPair::LeftTab && m.hasLeft;
    if (!m.hasRight || line(r).has(Line::NoWrap) || aligned) return false;
    if (t.flags.PromptLineActive) return false;
    return t.flags.TextInsertMode ? ReflowIntoNextLine(r, FindLastWord(r, end), needHost)
                                  : WrapLastWord(r, FindLastWord(r, end));
}

Editor::Word Editor::FindLastWord(int r, int end) const {
    const Margins m = margins(r);
    if (at(end) == CARRIER_RETURN) --end;
    if (isTab(at(end))) return {end + 1, 0, false};
    const auto isGap = [&](int p) { return at(p) == EMPTY || at(p) == ebcdic::BLANK; };
    int start = end + 1;
    while (start > m.indented && isGap(start - 1)) --start;
    while (start > m.indented && !isGap(start - 1) && !isTab(at(start - 1))) --start;
    const bool wholeLine = start <= m.indented;
    if (wholeLine) start = std::min(m.right, end);
    return {start, end - start + 1, wholeLine};
}

bool Editor::WrapLastWord(int r, Word word) {
    const Margins next = margins(r + 1);
    const int last = next.indented + word.length - 1;
    if (!line(r + 1).isBody() || !next.hasLeft || last > next.right || holds(next.indented, last, blocksTyping))
        return false;
    bool needHost = false;
    if (holds(next.indented, last, [](uint8_t c) { return c == PAGE_END; }))
        return ReflowIntoNextLine(r, word, needHost);
    MoveWordToNextLine(r, word);
    return true;
}

bool Editor::ReflowIntoNextLine(int r, Word word, bool& needHost) {
    const Margins m = margins(r), next = margins(r + 1);
    if (!m.hasLeft && line(r).Indent2 == 0) return needHost = true, false;
    const int nextLast = lastFilled(next.indented, next.right);
    const bool nextIndented = next.indented != next.left;
    const bool continues = (next.hasLeft || line(r).Indent2 == 0) &&
                           ((!next.hasLeft && !nextIndented) ||
                            size.columnOf(next.indented) == size.columnOf(m.indented) + RequiredTabOffset(r));
    const bool sameParagraph =
        line(r + 1).isBody() && line(r + 1).FormatId == line(r).FormatId && !line(r).has(Line::NewLineOnWrap) &&
        continues &&
        !std::ranges::count(s.screen.characters.slice(word.start, word.start + word.length), t.RequiredCarrierReturn);
    if (sameParagraph && next.right - nextLast >= word.length && !isTab(at(next.indented)) &&
        !holds(next.indented, next.indented + word.length - 1, [](uint8_t c) { return c == PAGE_END; })) {
        MoveTextBytes(next.indented, nextLast - next.indented + 1, word.length);
    } else if (const auto now =
                   LineSplitFits(cursor(), RequiredTabOffset(r), word.length) ? OpenNewLine(r) : std::nullopt) {
        word.start += (*now - r) * size.columns;
        r = *now;
    } else {
        return false;
    }
    MoveWordToNextLine(r, word);
    return true;
}

// A cursor in the word, or behind it, goes along.
void Editor::MoveWordToNextLine(int r, Word word) {
    const Margins m = margins(r), next = margins(r + 1);
    const int destination = next.indented;
    const TextCellRecord first = t.cells[word.start];
    MoveTextBytes(word.start, word.length, destination - word.start);
    if (!first.HasScreenAttribute && first.ScreenAttribute != attribute::NORMAL) {
        // The attribute that the word showed ends on this row and starts again on the next.
        startAttribute(m.right + 1, attribute::NORMAL);
        line(r).flags |= Line::AddedAttributeEnd;
        startAttribute(next.left, first.ScreenAttribute);
    } else if (first.HasScreenAttribute) {
        t.cells[next.left - 1].HasScreenAttribute = false;
    }
    MarkLineModified(next.left);
    RecheckAttributeEnd(r + 1);
    erase(word.start, m.right);
    if (cursor() >= word.start) SetTextCursor(destination + std::min(cursor() - word.start, word.length));
    word.wholeLine ? void(at(m.right) = SYLLABLE_HYPHEN) : MarkLineEnd(r);
    RecheckAttributeEnd(r);
    MarkLineModified(m.left);
}

void Editor::MarkLineEnd(int r) {
    const Margins m = margins(r);
    const int last = lastFilled(m.left, m.right);
    if (last < m.left || last == m.right || endsLine(at(last))) return;
    at(std::max(isTab(at(last)) ? NextTabStop(last) : 0, last + 1)) = CARRIER_RETURN;
}

int Editor::RequiredTabOffset(int r) const {
    const int start = margins(r).indented;
    int position = start;
    for (auto n = std::ranges::count(s.screen.characters.slice(start, cursor()), REQUIRED_TAB); n > 0; --n) {
        position = std::max(NextTabStop(position), position + 1);
    }
    return position - start;
}

bool Editor::LineSplitFits(int position, int offset, int length) const {
    const Margins m = margins(size.rowOf(position));
    const int start = m.indented + offset > m.right ? m.indented : m.indented + offset;
    const bool splitsField = format.MarginBoundText && TabContext(position) &&
                             (at(position) == CARRIER_RETURN || at(position) == t.RequiredCarrierReturn);
    return m.right - start >= length + splitsField;
}

// Gives the row in which the line stands afterwards; the new one is below it.
std::optional<int> Editor::OpenNewLine(int r) {
    const auto isStuck = [&](int edge) { return r == edge || line(edge).has(Line::Modified); };
    const bool up = isStuck(format.LastTextRow);
    if (refuse(up && isStuck(format.FirstTextRow), Refusal::NoLine)) return std::nullopt;
    const Margins m = margins(r);
    const int indent = RequiredTabOffset(r), step = up ? 1 : -1, opened = up ? r : r + 1;
    // Margin-bound text moves between the margins only, with the tag areas beside them.
    constexpr int LEFT_TAG_COLUMNS = 3, RIGHT_TAG_COLUMNS = 4;
    const int from =
        format.MarginBoundText ? std::max(m.left - m.start - (format.LeftTagArea ? LEFT_TAG_COLUMNS : 0), 0) : 0;
    const int to = format.MarginBoundText
                       ? std::min(m.right - m.start + 1 + (format.RightTagArea ? RIGHT_TAG_COLUMNS : 0), size.columns)
                       : size.columns;
    if (up) t.LineNumberBase += line(format.FirstTextRow).LineSpacing(), SetTextCursor(cursor() - size.columns);
    for (int target = up ? format.FirstTextRow : format.LastTextRow; (opened - target) * step > 0; target += step) {
        MoveTextBytes(size.rowStart(target + step) + from, to - from, -step * size.columns);
        line(target) = line(target + step);
    }
    erase(size.rowStart(opened) + from, size.rowStart(opened) + to - 1);
    Line& added = line(opened) = line(opened - 1);
    added.Indent1 += indent + std::exchange(added.Indent2, 0);
    RenumberInsertedLine(opened);
    return opened - 1;
}

void Editor::RenumberInsertedLine(int r) {
    int below = r + 1;
    while (below <= format.LastTextRow && !line(below).isBody()) ++below;
    const int above = line(r - 1).number();
    const int number =
        below > format.LastTextRow ? above + (line(r - 1).DocLineSub < UINT8_MAX) : (above + line(below).number()) / 2;
    line(r).DocLineNumber = number >> 8;
    line(r).DocLineSub = number;
    if (number != above) return;
    // No number is free between the neighbours, so the sub-numbers of the whole run are spread out.
    const auto inRun = [&](int other) {
        return line(other).isBody() && line(other).DocLineNumber == line(r).DocLineNumber;
    };
    int first = r, last = r;
    while (inRun(first - 1)) --first;
    while (inRun(last + 1)) ++last;
    for (int i = first + 1; i <= last; ++i) line(i).DocLineSub = (i - first) * (UINT8_MAX / (last - first + 2));
}

void Editor::RealignTabs(int from) {
    for (const int right = margins(size.rowOf(from)).right; from <= right; ++from) {
        const auto field = TabContext(from);
        if (!field) continue;
        if (!field->stop || !alignField(*field)) return;
        from = TabContext(field->symbol + 1)->limit;
    }
}

// False when there is nothing more to align on the line.
bool Editor::alignField(const TabField& field) {
    const int r = size.rowOf(field.limit), last = lastFilled(field.symbol + 1, field.limit);
    int first = field.symbol + 1;
    while (first <= last && at(first) == EMPTY) ++first;
    if (first > last) return false;
    const int end = endsLine(at(last)) || isTab(at(last)) ? last : last + 1, code = field.stop->code;
    int point = code == FormatPair::LeftTab ? first : code == FormatPair::CentreTab ? first + (end - first) / 2 : end;
    if (code >= FormatPair::PeriodTab && code <= FormatPair::ColonTab) {
        const uint8_t separator =
            std::array{ebcdic::PERIOD, ebcdic::COMMA, ebcdic::COLON}[code - FormatPair::PeriodTab];
        for (point = first; point < end && at(point) != separator;) ++point;
    }
    const int distance = size.at(r, field.stop->column) - point;
    if (distance < 0) ShiftFieldLeft(first, last, std::min(-distance, first - field.symbol - 1));
    return distance <= 0 || ShiftFieldRight(first, last, distance);
}

void Editor::shiftField(int first, int through, int by) {
    MoveTextBytes(first, through - first + 1, by);
    if (cursor() >= first && cursor() <= through + 1) SetTextCursor(cursor() + by);
}

void Editor::ShiftFieldLeft(int first, int last, int by) {
    shiftField(first, last, -by);
}

// What follows the field up to the first empty position moves along.
bool Editor::ShiftFieldRight(int first, int last, int distance) {
    const int r = size.rowOf(first);
    const Margins m = margins(r);
    for (int moved = 0; moved < distance; ++moved, ++first) {
        int gap = last + moved + 1;
        while (gap <= m.right && at(gap) != EMPTY) ++gap;
        if (gap > m.right && at(m.right) != CARRIER_RETURN) {
            const SavedRow saved = SaveRow(s, r);
            if (bool needHost = false; !WrapAfterOverflow(r, m.right, needHost)) {
                if (format.HostCursorControl && needHost && last + distance > m.lastColumn) {
                    SendTextAid(NEED_LINE);
                } else {
                    RestoreRow(r, saved);
                    refuse(!t.flags.ErrorLineShown, Refusal::NoRoom);
                }
                return false;
            }
            if (row() != r || at(m.right) != EMPTY || first >= m.right) return false;
        }
        shiftField(first, std::min(gap, m.right) - 1, 1);
    }
    return true;
}

// True when the key's own action is to follow.
bool Editor::InsertSymbolAtCursor(uint8_t symbol) {
    if (t.flags.PromptLineActive) return answerPromptWith(symbol), false;
    if (t.flags.FindMode && !IsInPrefixArea(cursor()) && !line(row()).has(Line::NonTextLine))
        return findNext(symbol), false;
    if (refuse(!inBodyText(false), Refusal::BadPosition)) return false;
    if (format.Restricted) TypeTextCharacter(symbol);
    return !format.Restricted;
}

void Editor::InsertTabSymbol(uint8_t symbol) {
    if (!InsertSymbolAtCursor(symbol) || refuse(symbol == REQUIRED_TAB && format.MarginBoundText, Refusal::NotAllowed))
        return;
    const int r = row(), tab = cursor();
    const Margins m = margins(r);
    if (!t.flags.TextInsertMode && at(tab) != PAGE_END) {
        if (symbol == REQUIRED_TAB) return SetTextCursor(NextTabStop(tab));
        ReplaceCharacter(symbol);
    } else if (InsertShiftRight(symbol) && row() == r) {
        const bool textFollows = lastFilled(tab + 1, m.right) > tab, stopFollows = NextTabStop(tab) != tab;
        RealignTabs(cursor());
        if (format.HostCursorControl && !m.hasRight) {
            const bool onLastStop = cursor() >= m.right && stopAfter(m.right - 1, m.right);
            if (onLastStop || !(textFollows || stopFollows))
                return SendTextAid(symbol == TAB_SYMBOL ? TAB_PAST_END : REQUIRED_TAB_PAST_END);
        } else if (!textFollows && stopFollows) {
            SetTextCursor(NextTabStop(tab));
        }
    }
    if (!t.flags.ErrorLineShown) MarkLineEnd(r);
}

void Editor::InsertLineEndSymbol(uint8_t symbol) {
    if (!InsertSymbolAtCursor(symbol)) return;
    const Margins m = margins(row());
    const bool local = m.hasLeft && m.hasRight && !FormatLineFlag(HIDE_LEFT, row()) &&
                       (format.MarginBoundText ? !FormatLineFlag(HIDE_RIGHT, row()) : !line(row()).has(Line::NoWrap));
    if (!local) return SendTextAid(symbol == CARRIER_RETURN ? CARRIER_RETURN_KEY : REQUIRED_RETURN_KEY);
    const int length = lastFilled(cursor(), m.right) - cursor() + 1;
    if (refuse(holds(m.left, m.right, [](uint8_t c) { return c == LINE_GUARD; }) ||
                   !LineSplitFits(cursor(), RequiredTabOffset(row()), length),
               Refusal::NoRoom))
        return;
    if (refuse(!t.flags.TextInsertMode && blocksTyping(at(cursor())), Refusal::Protected)) return;
    const auto r = OpenNewLine(row());
    if (!r) return;
    if (symbol != CARRIER_RETURN) line(*r + 1).Indent1 = 0;
    const int split = cursor();
    MoveWordToNextLine(*r, {split, length, false});
    erase(split, margins(*r).right);
    at(split) = symbol;
    FillGapWithBlanks(split);
    RealignTabs(cursor());
    MarkLineEnd(row());
}

// Moves [from, last] left onto a position, which is deleted with whatever lies between.
void Editor::DeleteSpan(int onto, int from, int last) {
    if (refuse(!t.flags.PromptLineActive && isGuard(at(onto)), Refusal::Protected)) return;
    erase(onto, from - 1);
    MoveTextBytes(from, last - from + 1, onto - from);
    SetTextCursor(onto);
    MarkLineModified(onto);
    RemoveAddedAttributeEnd(row());
}

void Editor::deleteOnRowAbove(bool inPrefix) {
    for (int r = row() - 1; r >= format.FirstTextRow; --r) {
        const Margins m = margins(r);
        const int first = inPrefix ? m.start : m.left,
                  last = lastFilled(first, inPrefix ? m.start + format.PrefixWidth - 1 : m.right);
        if (last >= first && (inPrefix ? !line(r).has(Line::NonTextLine) : line(r).isBody()))
            return DeleteSpan(last, last + 1, last);
    }
    ShowTextOperatorError(Refusal::BadPosition);
}

void Editor::DeleteLeft() {
    const int c = cursor();
    const Margins m = margins(row());
    if (refuse(t.flags.FindMode && !t.flags.PromptLineActive, Refusal::NotAllowed)) return;
    if (refuse(t.flags.PromptLineActive ? c <= t.PromptInputStart || !m.contain(c)
                                        : !IsInPrefixArea(c) && !inBodyText(false),
               Refusal::BadPosition))
        return;
    if (t.flags.PromptLineActive) return DeleteSpan(c - 1, c, m.right);
    if (IsInPrefixArea(c))
        return c == m.start ? deleteOnRowAbove(true) : DeleteSpan(c - 1, c, m.start + format.PrefixWidth - 1);
    if (c == m.indented) return deleteOnRowAbove(false);
    const int q = lastFilled(m.left, c - 1);
    if (refuse(q < m.left && !m.hasLeft, Refusal::BadPosition)) return;
    const auto field = t.flags.TextInsertMode ? TabContext(c) : std::nullopt;
    DeleteSpan(std::max(q, m.left), c, field ? field->limit : m.right);
    if (t.flags.TextInsertMode && !t.flags.ErrorLineShown) RealignTabs(cursor());
}

void Editor::CentreLine() {
    const Margins m = margins(row());
    if (refuse(t.flags.PromptLineActive, Refusal::InPrompt) || refuse(t.flags.FindMode, Refusal::NotAllowed)) return;
    const auto& pairs = FindFormatLine(row()).pairs;
    const bool aligns = std::ranges::any_of(
        pairs, [](FormatPair pair) { return pair.code >= FormatPair::LeftTab && pair.code <= FormatPair::ColonTab; });
    if (refuse(!m.contain(cursor()) || (isTab(at(m.left)) && aligns) || m.indented != m.left, Refusal::BadPosition))
        return;
    if (!m.hasLeft || !m.hasRight) return SendTextAid(CENTRE_KEY);
    const auto isPadding = [&](uint8_t c) {
        return c == EMPTY || c == ebcdic::BLANK || c == CARRIER_RETURN || c == t.RequiredCarrierReturn;
    };
    const bool endsParagraph = at(lastFilled(m.left, m.right)) == t.RequiredCarrierReturn;
    int first = m.left, end = m.right + 1;
    while (end > first && isPadding(at(end - 1))) --end;
    while (first < end && isPadding(at(first))) ++first;
    if (first == end) return SetTextCursor(end);
    const int length = end - first,
              target = std::clamp(m.left + (m.right - m.left + 1) / 2 - length / 2, m.left, m.right + 1 - length);
    s.screen.characters.fill(end, m.right + 1, EMPTY);
    s.screen.characters.fill(m.left, first, EMPTY);
    MoveTextBytes(first, length, target - first);
    if (endsParagraph && target + length <= m.right) at(target + length) = t.RequiredCarrierReturn;
    MarkLineEnd(row());
    FillGapWithBlanks(target);
    MarkLineModified(target);
    SetTextCursor(target + length);
}

void Editor::SetAttributeAtCursor(uint8_t attributeByte) {
    if (t.flags.FindMode) return findNext(attributeByte, true);
    if (refuse(line(row()).has(Line::HeaderLine) || !margins(row()).contain(cursor()), Refusal::BadPosition)) return;
    if (refuse(isGuard(at(cursor())) && !t.flags.TextInsertMode && !t.flags.PromptLineActive, Refusal::Protected))
        return;
    const TextCellRecord cell = t.cells[cursor()];
    startAttribute(cursor(), attributeByte | (cell.HasScreenAttribute ? cell.ScreenAttribute : 0));
    RecheckAttributeEnd(row());
    MarkLineModified(cursor());
}

}  // namespace tn5250::text
