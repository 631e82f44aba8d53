#include "tn5250/datastream/commands.h"

#include <utility>

#include "tn5250/datastream/field_rules.h"
#include "tn5250/datastream/orders.h"
#include "tn5250/datastream/records.h"
#include "tn5250/datastream/replies.h"
#include "tn5250/screen/sense.h"

namespace tn5250 {
namespace {

using kernel::ByteReader;

enum class Nulling { None, Modified, All };
enum class Resetting { None, NonBypass, All };
struct Cc1Action {
    Nulling nulling;
    Resetting resetting;
};
// By the top three bits.
constexpr int CC1_SHIFT = 5;
constexpr Cc1Action CC1_ACTIONS[] = {
    {Nulling::None, Resetting::None},          {Nulling::None, Resetting::None},
    {Nulling::None, Resetting::NonBypass},     {Nulling::None, Resetting::All},
    {Nulling::Modified, Resetting::NonBypass}, {Nulling::All, Resetting::NonBypass},
    {Nulling::Modified, Resetting::NonBypass}, {Nulling::All, Resetting::All},
};

constexpr size_t PARTIAL_SAVE_OPERANDS = 5;

void clearUnit(Session& s, ScreenSize size) {
    s.textAssist.off(s);
    s.screen.errorLine = s.screen.fieldExit = false;
    s.screen.homeUnset = true;
    SetScreenSize(s, size);
}

void clearUnitAlternate(Session& s, ByteReader& in) {
    constexpr uint8_t KEEP_IMAGES = 0x40;
    const uint8_t parameter = need(in.u8());
    require(parameter == 0 || parameter == KEEP_IMAGES, Sense::InvalidCommand);
    clearUnit(s, ALTERNATE_SIZE);
}

void writeToDisplay(Session& s, ByteReader& in) {
    const auto control = need(in.bytes(2));
    ApplyControlCharacter1(s, control[0]);
    ProcessWriteToDisplay(s, in);
    s.screen.showAll();
    require(ApplyControlCharacter2(s, control[1]), Sense::CursorOffScreen);
}

void roll(Session& s, ByteReader& in) {
    constexpr uint8_t DOWN = 0x80, LINES = 0x1F;
    const auto operands = need(in.bytes(3));
    s.screen.Roll(operands[1], operands[2], operands[0] & LINES, operands[0] & DOWN);
}

void BlankErrorLine(Session& s) {
    const int start = s.format.ErrorRowStart();
    s.screen.fillWithNulls(start, start + s.screen.size().columns);
    s.screen.showAll();
    s.display.FlushDisplay();
}

// An insert-cursor order in an error message moves the cursor but is not the screen's new home.
template <class Write>
void writeOnErrorLine(Session& s, int column, Write write) {
    ScreenModel& screen = s.screen;
    const auto home = std::pair(screen.homeAddress, screen.homeUnset);
    const auto row =
        screen.characters.slice(s.format.ErrorRowStart(), s.format.ErrorRowStart() + screen.size().columns);
    const int errorRow = screen.size().rowOf(s.format.ErrorRowStart());
    const bool textMode = s.text.IsTextFormatDefined();
    const bool covered = textMode ? s.text.flags.ErrorLineShown : screen.errorLine;
    if (textMode) s.text.SetErrorLineShown(true);
    if (!covered) s.SavedErrorRow = s.textAssist.saveRow(s, errorRow);
    screen.SetBufferAddress(s.format.ErrorRowStart() + column - 1);
    BlankErrorLine(s);
    screen.insertCursorAddress.reset();
    write();

    std::tie(screen.homeAddress, screen.homeUnset) = home;
    if (screen.insertCursorAddress)
        require(screen.SetCursorAddress(*screen.insertCursorAddress), Sense::CursorOffScreen);
    screen.showAll();
    const auto code = row.first(s.errorCode.size());
    s.errorCode = {};
    std::copy(code.begin(), std::ranges::find(code, ebcdic::NUL), s.errorCode.begin());
    screen.errorLine = true;
}

void writeErrorCode(Session& s, ByteReader& in) {
    require(!in.atEnd(), Sense::PrematureEnd);
    writeOnErrorLine(s, 1, [&] { ProcessWriteToDisplay(s, in); });
}

void writeErrorCodeToWindow(Session& s, ByteReader& in) {
    const auto operands = need(in.bytes(2));
    const int first = std::clamp<int>(operands[0], 1, s.screen.size().columns);
    int room = std::min<int>(operands[1], s.screen.size().columns) - first + 1;
    writeOnErrorLine(s, first, [&] {
        while (!atNextCommand(in)) {
            if (const auto byte = *in.bytes(1); byte.front() == Order::InsertCursor) {
                InsertCursorOrder(s, in);
            } else if (room-- > 0) {
                putDataByte(s, byte);
            }
        }
    });
}

void WriteStructuredField(Session& s, ByteReader& in) {
    enum : uint8_t { QUERY = 0x70, LAST_IGNORED_QUERY = 0x72 };
    const uint8_t type = in.peek(3).value_or(QUERY);
    if (in.peek(2) == STRUCTURED_FIELD_CLASS && (type < QUERY || type > LAST_IGNORED_QUERY)) {
        return s.textAssist.takeStructuredField(s, in);
    }
    ByteReader field(takeStructuredField(in).subspan(2));
    if (field.u8() == STRUCTURED_FIELD_CLASS && field.u8() == QUERY && field.u8() == 0) sendQueryReply(s);
}

void rememberRead(Session& s, uint8_t command, ByteReader& in) {
    const auto control = need(in.bytes(2));
    s.pendingRead = {command, control[0], control[1]};
    SetReadPending(s, true);
}

void runCommand(Session& s, ByteReader& in) {
    require(in.u8() == ESCAPE_BYTE, Sense::PrematureEnd);
    switch (const uint8_t command = need(in.u8())) {
        case Command::SaveScreen: return SaveScreen(s, Command::RestoreScreen);
        case Command::SavePartialScreen:
            in.skip(std::min(PARTIAL_SAVE_OPERANDS, in.remaining()));
            return SaveScreen(s, Command::RestorePartialScreen);
        case Command::WriteToDisplay: return writeToDisplay(s, in);
        case Command::RestoreScreen:
        case Command::RestorePartialScreen: return;
        case Command::ClearUnit: return clearUnit(s, STANDARD_SIZE);
        case Command::ClearUnitAlternate: return clearUnitAlternate(s, in);
        case Command::ClearFormatTable: clearFormat(s); return s.textAssist.off(s);
        case Command::WriteErrorCode: return writeErrorCode(s, in);
        case Command::WriteErrorCodeToWindow: return writeErrorCodeToWindow(s, in);
        case Command::Roll: return roll(s, in);
        case Command::ReadInputFields:
        case Command::ReadMdtFields:
        case Command::ReadMdtAlternate: return rememberRead(s, command, in);
        case Command::ReadScreen:
        case Command::ReadScreenToPrint: return readScreen(s);
        case Command::ReadImmediate: return readImmediate(s, ALL_FIELDS);
        case Command::ReadImmediateAlternate: return readImmediate(s, MODIFIED_FIELDS_WHOLE);
        case Command::WriteStructuredField: return WriteStructuredField(s, in);
        default: in.seek(in.position() - 1);  // only the escape is skipped, so a doubled one is harmless
    }
}

}  // namespace

void ProcessCommand(Session& s, kernel::ByteSpan data) {
    s.chainingAddress.reset();
    for (ByteReader in(data); !in.atEnd();) runCommand(s, in);
    s.format.ResolveFieldLinks();
}

void ApplyControlCharacter1(Session& s, uint8_t cc1) {
    if (cc1 >> CC1_SHIFT == 0) return;
    s.screen.pendingAid = Aid::None;
    const auto [nulling, resetting] = CC1_ACTIONS[cc1 >> CC1_SHIFT];
    for (int i = 0; i < s.format.FieldCount(); ++i) {
        const FieldRecord& field = s.format[i];
        const bool chosen = nulling == Nulling::All || (nulling == Nulling::Modified && field.format.modified());
        if (chosen && field.isInput() && field.IsOrdinaryField()) s.screen.fillWithNulls(field.start, field.end);
    }
    if (resetting == Resetting::NonBypass) s.format.ResetModifiedNonBypass();
    if (resetting == Resetting::All) s.format.ResetModifiedAll();
}

bool ApplyControlCharacter2(Session& s, uint8_t cc2) {
    ScreenModel& screen = s.screen;
    const bool unlockedNow = (cc2 & Cc2::UnlockKeyboard) && screen.IsKeyboardLocked();
    if (cc2 & Cc2::UnlockKeyboard) screen.SetKeyboardLocked(false);

    std::optional<int> cursor = std::exchange(screen.moveCursorAddress, std::nullopt);
    if (!cursor && unlockedNow && !(cc2 & Cc2::KeepCursor)) {
        if (screen.homeUnset) screen.homeAddress = std::max(s.format[s.format.FirstInputField()].start, 0);
        cursor = screen.homeAddress;
    }
    if (cc2 & Cc2::SoundBell) s.display.SoundBell(Bell::Deferred);
    if (cc2 & Cc2::MessageWaitingOff) screen.setMessageWaiting(false);
    if (cc2 & Cc2::MessageWaitingOn) screen.setMessageWaiting(true);
    return !cursor || screen.SetCursorAddress(*cursor);
}

void SetScreenSize(Session& s, ScreenSize size) {
    s.format.RemoveAllConstructs(s.screen.fieldIndexes);
    s.format.SetFormatSize(size);
    s.format.ResetCursorRestriction();
    s.format.ClearFormatTable();
    s.screen.SetKeyboardLocked(true);
    s.screen.ClearVerticalMoveMemory();
    s.screen.clear(size);
}

void clearFormat(Session& s) {
    RestoreFieldAttribute(s);
    s.format.ClearFormatTable();
    s.screen.SetKeyboardLocked(true);
    s.screen.homeUnset = true;
    s.screen.fieldExit = false;
    s.screen.ClearFieldIndexRange(0, s.screen.size().positions());
}

void RestoreErrorLine(Session& s) {
    int position = s.format.ErrorRowStart();
    for (const uint8_t byte : s.SavedErrorRow.text) {
        isAttribute(byte) ? s.screen.storeAttribute(position++, byte) : s.screen.store(position++, byte);
    }
    s.screen.showAll();
    s.display.FlushDisplay();
}

}  // namespace tn5250
