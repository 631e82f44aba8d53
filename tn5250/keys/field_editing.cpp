#include "tn5250/keys/field_editing.h"

#include "platform/kernel/text.h"
#include "tn5250/datastream/field_rules.h"
#include "tn5250/datastream/replies.h"

namespace tn5250 {
namespace {

std::optional<OperatorError> unless(bool accepted, OperatorError error) {
    return accepted ? std::nullopt : std::optional(error);
}

std::optional<OperatorError> CheckFieldCharacter(const Session& s, char c) {
    const FieldRecord& field = s.fieldAtCursor();
    if (s.screen.FieldIndexAtCursor() == NO_FIELD) return OperatorError::NotInField;
    if (field.format.bypass()) return OperatorError::NoInputAllowed;
    if (s.screen.fieldExit) return OperatorError::FieldExitRequired;
    if (field.format.isSigned() && s.screen.cursor() == field.end - 1) return OperatorError::SignPosition;
    switch (field.format.shift()) {
        case Shift::AlphabeticOnly: return unless(kernel::isAlpha(c), OperatorError::AlphabeticOnly);
        case Shift::NumericOnly:
            return unless(kernel::isDigit(c) || kernel::contains("+-,. ", c), OperatorError::NumericOnly);
        case Shift::DigitsOnly:
        case Shift::Signed: return unless(kernel::isDigit(c), OperatorError::DigitsOnly);
        case Shift::InputOutput: return OperatorError::NoInputAllowed;
        default: return std::nullopt;
    }
}

// The data positions from the cursor through a segment of its field, in typing order.
std::vector<int> positionsFromCursor(const Session& s, int lastSegment) {
    std::vector<int> positions;
    for (int i = s.screen.FieldIndexAtCursor(); i <= lastSegment; ++i) {
        for (int p = std::max(s.format[i].start, s.screen.cursor()); p < s.format[i].dataEnd(); ++p) {
            positions.push_back(p);
        }
    }
    return positions;
}

void showGroup(Session& s, int index) {
    const int start = s.format[index].start;
    s.screen.ShowCells(start, s.format[s.format.LastSegment(index)].end - start);
}

bool MakeRoomForInsert(Session& s, int index) {
    if (!s.screen.insertMode()) return true;
    const auto positions =
        positionsFromCursor(s, std::min(lastFilledSegment(s, index) + 1, s.format.LastSegment(index)));
    if (positions.empty()) return false;
    const uint8_t last = s.screen.characters[positions.back()];
    if (last != ebcdic::NUL && last != ebcdic::BLANK) return false;
    for (size_t i = positions.size() - 1; i > 0; --i) s.screen.copyPosition(positions[i - 1], positions[i]);
    return true;
}

bool moveOnAfterTyping(Session& s, const FieldRecord& field) {
    const int next = s.screen.cursor() + 1;
    if (next < field.dataEnd()) {
        s.screen.SetCursorAddress(next);
    } else if (field.format.exitRequired() || field.format.rightAdjust() || field.format.isSigned()) {
        s.screen.fieldExit = true;
    } else if (field.format.autoEnter()) {
        ProcessAidKey(s, Aid::Enter);
    } else if (LeaveFieldTo(s, next)) {
        AdvanceToInputField(s);
    } else {
        rejectKey(s);
        return false;
    }
    return true;
}

}  // namespace

void rejectKey(Session& s) {
    s.screen.keyRejected = true;
    s.display.SoundBell();
}

bool TypeCharacter(Session& s, uint8_t ascii, uint8_t ebcdic) {
    if (const auto error = CheckFieldCharacter(s, static_cast<char>(ascii))) {
        ReportOperatorError(s, *error);
        return false;
    }
    const int index = s.screen.FieldIndexAtCursor();
    if (!MakeRoomForInsert(s, index)) {
        rejectKey(s);
        return false;
    }
    s.format.SetFieldModified(index);
    s.screen.fieldEntered = true;
    if (s.format[index].format.monocase() && kernel::isLower(static_cast<char>(ascii))) {
        ascii = kernel::toUpper(static_cast<char>(ascii));
        ebcdic = s.tables.toEbcdic[ascii];
    }
    s.screen.store(s.screen.cursor(), ebcdic, ascii);
    showGroup(s, index);
    return moveOnAfterTyping(s, s.format[index]);
}

bool DeleteCharacter(Session& s) {
    const int index = s.screen.FieldIndexAtCursor();
    if (index == NO_FIELD || s.format[index].format.bypass() || s.format.IsScrollBar(index)) return false;
    const auto positions = positionsFromCursor(s, s.format.LastSegment(index));
    if (positions.empty() || positions.front() != s.screen.cursor()) {
        rejectKey(s);
        return false;
    }
    for (size_t i = 1; i < positions.size(); ++i) s.screen.copyPosition(positions[i], positions[i - 1]);
    s.screen.store(positions.back(), ebcdic::NUL);
    s.format.SetFieldModified(index);
    showGroup(s, index);
    return true;
}

bool EraseToFieldEnd(Session& s, uint8_t ebcdic, uint8_t ascii) {
    const int index = s.screen.FieldIndexAtCursor();
    if (index == NO_FIELD || s.format.IsScrollBar(index)) return true;
    if (s.format[index].format.bypass()) return false;
    s.format.SetFieldModified(index);
    for (int i = index; i <= s.format.LastSegment(index); ++i) {
        for (int p = std::max(s.format[i].start, s.screen.cursor()); p < s.format[i].end; ++p) {
            s.screen.store(p, ebcdic, ascii);
        }
    }
    showGroup(s, index);
    return true;
}

void RightAdjustField(Session& s, int index, uint8_t fill) {
    const FieldRecord& field = s.format[index];
    s.format.SetFieldModified(index);
    const int distance = std::max(field.dataEnd() - s.screen.cursor(), 0);
    for (int p = field.dataEnd() - 1; p >= field.start; --p) {
        p - distance >= field.start ? s.screen.copyPosition(p - distance, p) : s.screen.store(p, fill);
    }
    showGroup(s, index);
}

void SetSignPosition(Session& s, const FieldRecord& field, uint8_t ebcdic) {
    s.screen.store(field.end - 1, ebcdic);
    s.screen.ShowCells(field.end - 1, 1);
}

void EraseInputFields(Session& s) {
    for (int i = 0; i < s.format.FieldCount(); ++i) {
        const FieldRecord& field = s.format[i];
        if (!field.IsOrdinaryField() || !field.isInput() || !field.format.modified()) continue;
        s.screen.fillWithNulls(field.start, field.end);
        showGroup(s, i);
    }
    s.screen.SetCursorAddress(0);
    AdvanceToInputField(s);
}

bool LeaveFieldTo(Session& s, int position) {
    position = s.screen.size().wrapped(position);
    const bool leaving = s.screen.fieldIndexes[position] != s.screen.FieldIndexAtCursor();
    if (leaving && !MandatoryFillCheck(s, s.fieldAtCursor())) return false;
    s.screen.fieldExit = s.screen.fieldEntered = false;
    s.screen.SetCursorAddress(position);
    return true;
}

void AdvanceToInputField(Session& s) {
    const int cursor = s.screen.cursor();
    const int before = s.format.PreviousInputField(cursor);
    const bool continued = s.format[before].isContinued();
    int next = continued ? s.format.NextFieldAfter(cursor) : s.format.NextInputField(cursor);
    if (s.format.ProgressionUsed() && s.format[before].endsGroup()) {
        next = s.format.ProgressionTarget(before);
        if (next == NO_FIELD) next = s.format.NextInputField(cursor);
    }
    s.screen.fieldEntered = false;
    if (next == NO_FIELD) return;
    // The host may have named a bypass field as the one to go to.
    if (s.format[next].format.bypass()) next = s.format.FieldAtOrAfter(s.format[next].start);
    s.screen.SetCursorAddress(s.format[next].start);
}

}  // namespace tn5250
