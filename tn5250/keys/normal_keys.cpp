#include "tn5250/keys/normal_keys.h"

#include <utility>

#include "tn5250/datastream/commands.h"
#include "tn5250/datastream/records.h"
#include "tn5250/datastream/replies.h"
#include "tn5250/keys/cursor_keys.h"
#include "tn5250/keys/field_editing.h"

namespace tn5250 {
namespace {

constexpr uint8_t ASCII_CENT = 0xBD;
constexpr KeyFunction RUN_WHILE_LOCKED[] = {SYSREQ, RESET, UNLOCK, ATTN, HELP};

bool outsideFields(Session& s) {
    if (s.screen.FieldIndexAtCursor() != NO_FIELD) return false;
    ReportOperatorError(s, OperatorError::NotInField);
    return true;
}

void stringKey(Session& s) {
    for (const uint8_t ascii : s.CurrentKeyEntry().subspan(1)) TypeCharacter(s, ascii, s.tables.toEbcdic[ascii]);
}

void cursorMoveKey(Session& s) {
    kernel::ByteReader in(s.CurrentKeyEntry().subspan(1));
    const auto column = in.u16be(), row = in.u16be();
    if (column && row) s.screen.SetCursorAddress(s.screen.size().at(*row + 1, *column + 1));
}

void deleteKey(Session& s) {
    if (s.fieldAtCursor().IsScrollBar()) return rejectKey(s);
    if (!outsideFields(s)) DeleteCharacter(s);
}

bool stepBack(Session& s) {
    return LeaveFieldTo(s, s.screen.cursor() - 1);
}

void backspaceKey(Session& s) {
    if (stepBack(s)) DeleteCharacter(s);
}

void spaceBackspaceKey(Session& s) {
    if (s.screen.insertMode()) return backspaceKey(s);
    if (!stepBack(s)) return;
    TypeCharacter(s, 0, ebcdic::NUL);
    if (stepBack(s)) AdvanceToInputField(s);
}

void dataBackspaceKey(Session& s) {
    const int cursor = s.screen.cursor();
    const bool atStart = cursor == s.fieldAtCursor().start;
    if (!LeaveFieldTo(s, (atStart ? s.format[s.format.PreviousFieldBefore(cursor)].end : cursor) - 1)) rejectKey(s);
}

void fieldBackspaceKey(Session& s) {
    const FieldRecord& field = s.fieldAtCursor();
    if (s.screen.cursor() != field.start) return backspaceKey(s);
    int previous = s.format.PreviousFieldBefore(field.start);
    if (field.startsGroup()) {
        const int source = field.progressionSource;
        previous = s.format.LastSegment(source != NO_FIELD ? source : s.format.PreviousInputField(field.start));
    }
    if (s.format[previous].format.bypass()) previous = s.format.FieldAtOrBefore(s.format[previous].start);
    if (previous != NO_FIELD && LeaveFieldTo(s, s.format[previous].end - 1)) DeleteCharacter(s);
}

void moveOnFromField(Session& s) {
    if (!s.fieldAtCursor().format.autoEnter()) return TabKey(s);
    // The field has been left properly, so Enter must not ask for Field Exit.
    s.screen.fieldEntered = false;
    ProcessAidKey(s, Aid::Enter);
}

void dupKey(Session& s) {
    if (outsideFields(s)) return;
    if (!s.fieldAtCursor().format.dupEnable()) return ReportOperatorError(s, OperatorError::DupNotAllowed);
    if (EraseToFieldEnd(s, ebcdic::DUP, '*')) moveOnFromField(s);
}

// A field that was typed to its end needs nothing.
void adjustOnExit(Session& s) {
    if (std::exchange(s.screen.fieldExit, false)) return;
    const int index = s.screen.FieldIndexAtCursor();
    const FieldRecord& field = s.format[index];
    switch (field.format.adjust()) {
        case Adjust::RightZeroFill: return RightAdjustField(s, index, ebcdic::ZERO);
        case Adjust::RightBlankFill: return RightAdjustField(s, index, ebcdic::BLANK);
        case Adjust::None:
            if (field.format.isSigned()) return RightAdjustField(s, index, ebcdic::BLANK);
            EraseToFieldEnd(s);
            return;
        case Adjust::MandatoryFill:
            if (s.screen.cursor() != field.start) return ReportOperatorError(s, OperatorError::MandatoryFill);
            EraseToFieldEnd(s);
    }
}

void FieldExitKey(Session& s) {
    if (outsideFields(s)) return;
    const FieldRecord& field = s.fieldAtCursor();
    if (field.format.bypass() || (field.format.shift() == Shift::InputOutput && field.HasHighlight())) {
        return ReportOperatorError(s, OperatorError::NotInField);
    }
    if (field.format.isSigned()) SetSignPosition(s, field, ebcdic::NUL);
    adjustOnExit(s);
    moveOnFromField(s);
}

void FieldMinusKey(Session& s) {
    if (outsideFields(s)) return;
    const FieldRecord& field = s.fieldAtCursor();
    const bool numeric = field.format.isSigned() || field.format.shift() == Shift::NumericOnly;
    if (!numeric || field.format.bypass() || field.isContinued()) {
        return ReportOperatorError(s, OperatorError::FieldMinusNotAllowed);
    }
    adjustOnExit(s);
    const uint8_t last = s.screen.characters[field.end - 1];
    if (!field.format.isSigned() && last != ebcdic::NUL && (last < ebcdic::ZERO || last > ebcdic::NINE)) {
        return ReportOperatorError(s, OperatorError::DigitsOnly);
    }
    SetSignPosition(s, field, field.format.isSigned() ? ebcdic::MINUS : ebcdic::withNegativeZone(last));
    moveOnFromField(s);
}

void resetKey(Session& s) {
    s.screen.SetKeyboardLocked(false);
    s.typeAhead.ClearTypeAhead();
    std::exchange(s.screen.errorLine, false) ? RestoreErrorLine(s) : s.screen.setInsertMode(false);
}

void unlockKey(Session& s) {
    s.screen.SetKeyboardLocked(false);
    DrainTypeAhead(s);
}

void clearKey(Session& s) {
    SetScreenSize(s, s.screen.size());
    ProcessAidKey(s, Aid::Clear);
}

void testRequestKey(Session& s) {
    s.screen.SetKeyboardLocked(true);
    SendOutputRecord(s, RecordFlag::TestRequest);
}

template <uint8_t AID>
void aidKey(Session& s) {
    ProcessAidKey(s, AID);
}

constexpr auto NormalKeyTable = [] {
    std::array<void (*)(Session&), KEY_FUNCTION_COUNT> table{};
    table.fill(rejectKey);
    table[STRING] = table[HEX] = table[TEXTRQSPACE] = stringKey;
    table[CURSOR_MOVE] = cursorMoveKey;
    table[UP] = upKey;
    table[DOWN] = downKey;
    table[LEFT] = table[TEXTFASTLEFT] = table[TEXTBEGINOFLINE] = leftKey;
    table[RIGHT] = table[TEXTFASTRIGHT] = rightKey;
    table[NEWLINE] = table[TEXTNEWLINE] = NewLineKey;
    table[HOME] = homeKey;
    table[TAB] = TabKey;
    table[BACKTAB] = BackTabKey;
    table[END] = FieldEndKey;
    table[FORWARD_WORD] = forwardWordKey;
    table[BACKWARD_WORD] = backwardWordKey;
    table[INSERT] = [](Session& s) { s.screen.setInsertMode(!s.screen.insertMode()); };
    table[DELETE] = deleteKey;
    table[BACKSPACE] = backspaceKey;
    table[KILL_WORD] = killWordKey;
    table[BACKWARD_KILL_WORD] = backwardKillWordKey;
    table[ERASE_EOF] = [](Session& s) { EraseToFieldEnd(s); };
    table[ERASE_INPUT] = EraseInputFields;
    table[DUP] = dupKey;
    table[FIELD_MARK] = [](Session& s) { TypeCharacter(s, ';', ebcdic::FIELD_MARK); };
    table[CENT] = [](Session& s) { TypeCharacter(s, ASCII_CENT, ebcdic::CENT); };
    for (int key = PF1; key <= PF24; ++key) {
        table[key] = [](Session& s) { ProcessAidKey(s, commandKeyAid(s.CurrentKeyEntry().front() - PF1 + 1)); };
    }
    table[CLEAR] = clearKey;
    table[ENTER] = aidKey<Aid::Enter>;
    table[PA1] = table[PA2] = table[PA3] = table[SELPENATTN] = table[CURSORSELECT] = [](Session&) {};
    table[SYSREQ] = [](Session& s) { SendOutputRecord(s, RecordFlag::SystemRequest); };
    table[RESET] = resetKey;
    table[UNLOCK] = unlockKey;
    table[SPBACKSPACE] = spaceBackspaceKey;
    table[ATTN] = [](Session& s) { SendOutputRecord(s, RecordFlag::Attention); };
    table[PRINT] = aidKey<Aid::Print>;
    table[HELP] = [](Session& s) { SendHelpInError(s, Aid::Help); };
    table[ROLLDOWN] = aidKey<Aid::RollDown>;
    table[ROLLUP] = aidKey<Aid::RollUp>;
    table[RECBACK] = aidKey<Aid::RecordBackspace>;
    table[AUTOENTER] = aidKey<Aid::AutoEnter>;
    table[FIELDEXIT] = table[FIELDPLUS] = FieldExitKey;
    table[FIELDMINUS] = FieldMinusKey;
    table[TESTREQ] = testRequestKey;
    table[TEXTFIELDBACKSPACE] = fieldBackspaceKey;
    table[TEXTDPBACKSPACE] = dataBackspaceKey;
    return table;
}();

void runKey(Session& s, kernel::Bytes entry) {
    s.currentKey = std::move(entry);
    s.screen.TextAssistMode ? s.textAssist.runKey(s) : NormalKeyTable[s.CurrentKeyEntry().front()](s);
}

}  // namespace

bool QueueKeyFunction(Session& s, kernel::ByteSpan entry) {
    if (entry.empty() || entry.front() >= KEY_FUNCTION_COUNT) return false;
    s.screen.keyRejected = false;
    const bool locked = s.screen.IsKeyboardLocked();
    if (locked && std::ranges::count(RUN_WHILE_LOCKED, entry.front())) {
        runKey(s, {entry.begin(), entry.end()});
    } else if (!s.typeAhead.PutTypeAhead(entry)) {
        rejectKey(s);
    } else if (!locked) {
        if (entry.front() != UP && entry.front() != DOWN) s.screen.ClearVerticalMoveMemory();
        DrainTypeAhead(s);
    }
    return !s.screen.keyRejected;
}

void DrainTypeAhead(Session& s) {
    while (s.KeyboardUnlocked && !s.screen.IsKeyboardLocked()) {
        kernel::Bytes entry = s.typeAhead.GetTypeAhead();
        if (entry.empty()) return;
        runKey(s, std::move(entry));
    }
}

}  // namespace tn5250
