#include "tn5250/keys/cursor_keys.h"

#include "tn5250/keys/field_editing.h"

namespace tn5250 {
namespace {

// Nulls, controls, the blank and the punctuation marks.
constexpr std::pair<uint8_t, uint8_t> BETWEEN_WORDS[] = {{0x00, 0x41}, {0x4B, 0x50}, {0x5C, 0x61}, {0x6B, 0x6F},
                                                         {0x7A, 0x7A}, {0x7D, 0x7F}, {0xE1, 0xE1}, {0xFF, 0xFF}};

bool isWordAt(const Session& s, int position) {
    const uint8_t c = s.screen.characters[position];
    return std::ranges::none_of(BETWEEN_WORDS, [&](auto range) { return c >= range.first && c <= range.second; });
}

// Steps over a run of word characters, or of others, but never as far as the cursor again.
int skipRun(const Session& s, int position, int step, bool ofWord) {
    const ScreenSize size = s.screen.size();
    const int limit = size.wrapped(s.screen.cursor() - step);
    while (position != limit && isWordAt(s, position) == ofWord) position = size.wrapped(position + step);
    return position;
}

int fieldPlaceOnRow(Session& s, int position, int step) {
    const ScreenSize size = s.screen.size();
    int& column = s.screen.verticalMoveColumn;
    if (column == 0) column = size.columnOf(s.screen.cursor());
    const int index =
        step < 0 ? s.format.FieldOnRowBackward(position, column) : s.format.FieldOnRowForward(position, column);
    if (index == NO_FIELD) return 0;
    const FieldRecord& field = s.format[index];
    const int inColumn = size.at(size.rowOf(field.start), column);
    return inColumn >= field.start && inColumn < field.end ? inColumn : field.start;
}

void moveVertically(Session& s, int step) {
    const ScreenSize size = s.screen.size();
    const int origin = s.screen.FieldIndexAtCursor();
    int position = s.screen.cursor();
    for (int steps = 0; steps < size.rows; ++steps) {
        const int from = step < 0 ? origin : s.screen.fieldIndexes[position];
        position = size.wrapped(position + step * size.columns);
        const bool outside = from == NO_FIELD || s.screen.fieldIndexes[position] != from;
        if (outside && s.format.HeaderFlag10()) position = fieldPlaceOnRow(s, position, step);

        const int reached = s.screen.fieldIndexes[position];
        const bool inOwnGroup =
            s.format[origin].highlightedNumeric && s.format.FirstSegment(reached) == s.format.FirstSegment(origin);
        if (s.format[reached].IsOrdinaryField() && !inOwnGroup) {
            LeaveFieldTo(s, position);
            return;
        }
    }
}

void moveHorizontally(Session& s, int step) {
    const FieldRecord& origin = s.fieldAtCursor();
    int target = s.screen.cursor() + step;
    if (origin.highlightedNumeric) target = step < 0 ? origin.start - 2 : origin.end + 1;
    target = s.screen.size().wrapped(target);
    if (s.screen.fieldIndexes[target] == NO_FIELD && s.format.HeaderFlag10()) {
        const FieldRecord& field =
            s.format[step < 0 ? s.format.FieldAtOrBefore(target) : s.format.FieldAtOrAfter(target)];
        target = std::max(step < 0 ? field.end - 1 : field.start, 0);
    }
    const FieldRecord& reached = s.format[s.screen.fieldIndexes[target]];
    LeaveFieldTo(s, reached.highlightedNumeric ? reached.start : target);
}

int startOrHome(const Session& s, int index) {
    return index == NO_FIELD ? s.screen.homeAddress : s.format[index].start;
}

int newLineTarget(const Session& s) {
    const ScreenSize size = s.screen.size();
    const int index = s.screen.FieldIndexAtCursor();
    const FieldRecord& field = s.format[index];
    const int lastSegment = s.format.LastSegment(index);
    for (int i = index + 1; i <= lastSegment && !field.highlightedNumeric; ++i) {
        if (size.rowOf(s.format[i].start) != size.rowOf(field.start)) return s.format[i].start;
    }
    const int from = field.highlightedNumeric ? s.format[lastSegment].end + 1 : s.screen.cursor();
    const int rowStart = size.wrapped(size.rowStart(size.rowOf(from) + 1));
    const int covering = s.screen.fieldIndexes[rowStart];
    if (covering == NO_FIELD || !s.format[covering].startsGroup()) {
        return startOrHome(s, s.format.NextInputField(rowStart));
    }
    return s.format[covering].highlightedNumeric ? s.format[covering].start : rowStart;
}

bool inInputField(const Session& s) {
    return s.screen.FieldIndexAtCursor() != NO_FIELD && s.fieldAtCursor().isInput();
}

}  // namespace

void upKey(Session& s) {
    moveVertically(s, -1);
}
void downKey(Session& s) {
    moveVertically(s, 1);
}
void leftKey(Session& s) {
    moveHorizontally(s, -1);
}
void rightKey(Session& s) {
    moveHorizontally(s, 1);
}

void homeKey(Session& s) {
    if (LeaveFieldTo(s, 0)) AdvanceToInputField(s);
}

void NewLineKey(Session& s) {
    LeaveFieldTo(s, newLineTarget(s));
}

void TabKey(Session& s) {
    int next = s.fieldAtCursor().progressionTarget;
    if (next == NO_FIELD) next = s.format.NextTabField(s.screen.FieldIndexAtCursor(), s.screen.cursor());
    LeaveFieldTo(s, startOrHome(s, next));
}

void BackTabKey(Session& s) {
    const int cursor = s.screen.cursor(), index = s.screen.FieldIndexAtCursor();
    const FieldRecord& field = s.format[index];
    int target = s.format.FirstSegment(index);
    if (!inInputField(s)) {
        target = s.format.PreviousInputField(cursor);
    } else if (field.highlightedNumeric || (field.IsOrdinaryField() && field.startsGroup() && cursor == field.start)) {
        target =
            field.progressionSource != NO_FIELD ? field.progressionSource : s.format.PreviousTabField(index, cursor);
    }
    LeaveFieldTo(s, startOrHome(s, target));
}

void FieldEndKey(Session& s) {
    const int index = s.screen.FieldIndexAtCursor();
    const FieldRecord& field = s.format[index != NO_FIELD ? index : s.format.NextInputField(s.screen.cursor())];
    for (int p = field.end - 1; p >= field.start; --p) {
        if (s.screen.characters[p] == ebcdic::NUL || s.screen.characters[p] == ebcdic::BLANK) continue;
        s.screen.SetCursorAddress(s.screen.size().wrapped(p + 1));
        return;
    }
}

void forwardWordKey(Session& s) {
    s.screen.SetCursorAddress(skipRun(s, skipRun(s, s.screen.cursor(), 1, true), 1, false));
}

void backwardWordKey(Session& s) {
    int position = s.screen.cursor();
    for (const bool ofWord : {true, false, true}) position = skipRun(s, position, -1, ofWord);
    s.screen.SetCursorAddress(s.screen.size().wrapped(position + 1));
}

void killWordKey(Session& s) {
    if (!inInputField(s)) return;
    const int cursor = s.screen.cursor();
    int filled = s.fieldAtCursor().end - cursor;
    while (filled > 0 && s.screen.characters[cursor + filled - 1] == ebcdic::NUL) --filled;
    for (; filled > 0 && !isWordAt(s, cursor); --filled) {
        if (!DeleteCharacter(s)) return;
    }
    while (isWordAt(s, cursor)) {
        if (!DeleteCharacter(s)) return;
    }
}

void backwardKillWordKey(Session& s) {
    ScreenModel& screen = s.screen;
    screen.SetCursorAddress(screen.size().wrapped(screen.cursor() - 1));
    if (!inInputField(s)) return;
    const int start = s.fieldAtCursor().start;
    for (const bool ofWord : {false, true}) {
        while (screen.cursor() > start && isWordAt(s, screen.cursor()) == ofWord) {
            DeleteCharacter(s);
            screen.SetCursorAddress(screen.cursor() - 1);
        }
    }
    screen.SetCursorAddress(screen.size().wrapped(screen.cursor() + 1));
}

}  // namespace tn5250
