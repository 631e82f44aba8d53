#include "tn5250/datastream/replies.h"

#include <utility>

#include "tn5250/datastream/commands.h"
#include "tn5250/datastream/field_rules.h"
#include "tn5250/datastream/records.h"

namespace tn5250 {
namespace {

// clang-format off
constexpr std::array<uint8_t, 59> QUERY_REPLY = {
    0, 0, Aid::StructuredField,
    0x00, 0x39, STRUCTURED_FIELD_CLASS, 0x70, 0x80,  // the length counts one byte more than is sent
    0x06, 0x00, 0x01, 0x02, 0x00,                    // controller class and code level
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x01, 0xF3, 0xF1, 0xF7, 0xF9, 0xF0, 0xF0, 0xF2,  // a display station, type 3179, model 002
    0x01, 0x01, 0x00,                                // keyboard
    0x00, 0x70, 0x12, 0x00,                          // serial number
    0x01, 0xF4, 0, 0, 0, 0,                          // up to 500 input fields
    0x31, 0xC8,                                      // capabilities
};
// clang-format on

void appendPlace(Session& s, int position) {
    const Place place = s.screen.size().placeOf(position);
    AppendOutput(s, {static_cast<uint8_t>(place.row), static_cast<uint8_t>(place.column)});
}

void AppendCursorAndAid(Session& s, uint8_t aid) {
    appendPlace(s, s.screen.cursor());
    AppendOutput(s, {aid});
}

void AppendAddressOrder(Session& s, uint8_t order, int position) {
    AppendOutput(s, {order});
    appendPlace(s, position);
}

bool isSecret(const Session& s, int position) {
    return isNonDisplay(s.screen.attributes[position]) ||
           isNonDisplay(s.format[s.screen.fieldIndexes[position]].attribute);
}

void AppendCharacters(Session& s, int position, int count) {
    for (int p = position; p < position + count; ++p) s.output.push(s.screen.characters[p], isSecret(s, p));
}

void SendFieldData(Session& s, int index, ReadStyle style) {
    const FieldRecord& field = s.format[index];
    if (style.withAddresses && field.startsGroup()) AppendAddressOrder(s, Order::SetBufferAddress, field.start);
    if (field.IsScrollBar()) {
        std::array<uint8_t, FormatTable::SCROLL_BAR_VALUE_SIZE> value{};
        const size_t size = s.format.ScrollBarValue(index, value);
        return s.output.append(std::span(value).first(size));
    }

    // A signed numeric field never sends its sign position, whatever the sign: a minus goes into the zone of the last
    // digit instead. Sending the position for a positive value only would make the field's data one byte longer than
    // for a negative one, and Read Input Fields, which sends the fields one after another without addresses, would
    // then shift every field behind it for the host, which splits the data by the fields' lengths.
    const auto stored = s.screen.characters.slice(field.start, field.dataEnd());
    kernel::Bytes data(stored.begin(), stored.end());
    if (field.format.isSigned() && !data.empty() && s.screen.characters[field.end - 1] == ebcdic::MINUS) {
        data.back() = ebcdic::withNegativeZone(data.back());
    }
    if (style.stripTrailingNulls && lastFilledSegment(s, index) <= index) {
        const auto end = std::find_if(data.rbegin(), data.rend(), [](uint8_t c) { return c != ebcdic::NUL; }).base();
        if (style.nullsToBlanks || end == data.begin()) data.erase(end, data.end());
    }
    for (size_t i = 0; i < data.size(); ++i) {
        if (style.nullsToBlanks && data[i] == ebcdic::NUL) data[i] = stored[i] = ebcdic::BLANK;
        s.output.push(data[i], isSecret(s, field.start + static_cast<int>(i)));
    }
}

// A continued field's segments follow each other.
int nextSentField(const FormatTable& format, int index) {
    const int next = format.NextFieldIndex(index);
    const bool sameGroup = format[index].IsOrdinaryField() && next != NO_FIELD && !format[next].startsGroup();
    return sameGroup ? next : format.NextFieldToRead(index);
}

void SendFields(Session& s, ReadStyle style) {
    constexpr uint8_t ALWAYS_WITH_DATA[] = {Aid::Immediate, Aid::AutoEnter, Aid::Enter, Aid::RollDown, Aid::RollUp};
    const uint8_t aid = s.screen.pendingAid;
    AppendCursorAndAid(s, aid);
    if ((std::ranges::count(ALWAYS_WITH_DATA, aid) || s.format.KeyReturnsData(aid)) && s.format.AnyFieldModified()) {
        for (int index = s.format.FirstFieldToRead(); index != NO_FIELD; index = nextSentField(s.format, index)) {
            const FieldRecord& field = s.format[index];
            if (field.format.modified() || (style.allFields && !field.IsRemovedConstructField())) {
                SendFieldData(s, index, style);
            }
        }
    }
    SendRecord(s);
}

bool checkFieldAtCursor(Session& s) {
    if (s.screen.FieldIndexAtCursor() == NO_FIELD || !s.screen.fieldEntered) return true;
    if (!MandatoryFillCheck(s, s.fieldAtCursor())) return false;
    const FormatWord format = s.fieldAtCursor().format;
    const bool plain = format.adjust() == Adjust::None;
    const bool needsExit = format.rightAdjust() ||
                           (format.isSigned() && (plain || format.adjust() == Adjust::MandatoryFill)) ||
                           (format.exitRequired() && !plain);
    if (needsExit && !s.screen.fieldExit) {
        ReportOperatorError(s, OperatorError::FieldExitRequired);
        return false;
    }
    s.screen.fieldExit = false;
    return true;
}

bool passesSelfChecks(const Session& s, const FieldRecord& field) {
    return std::ranges::all_of(field.controlWords, [&](ControlWord word) {
        if (word.type != ControlWord::SelfCheck) return true;
        return word.data == ControlWord::Modulus10 ? CheckModulus10(s, field) : CheckModulus11(s, field);
    });
}

bool CheckFieldsBeforeAid(Session& s) {
    if (!checkFieldAtCursor(s)) return false;
    bool passed = true;
    for (int index = s.format.FirstFieldToRead(); index != NO_FIELD; index = s.format.NextFieldToRead(index)) {
        const FieldRecord& field = s.format[index];
        const bool missing = field.format.mandatoryEnter() && !field.format.modified();
        if (missing) ReportOperatorError(s, OperatorError::MandatoryEnter);
        const bool reported = missing || !MandatoryFillCheck(s, field);
        if (!reported && passesSelfChecks(s, field)) continue;
        s.screen.SetCursorAddress(field.start);
        if (reported) return false;
        passed = false;
    }
    return passed;
}

void lockKeyboard(Session& s) {
    s.screen.SetKeyboardLocked(true);
    s.screen.setInsertMode(false);
}

void put(Outbound& out, std::initializer_list<uint8_t> bytes) {
    out.append({bytes.begin(), bytes.size()});
}

// One order of a saved screen, and the buffer address that it leaves.
struct SavedOrder {
    Outbound bytes;
    int addressAfter = 0;
};

void pushPlace(Outbound& out, const Session& s, int position) {
    const Place place = s.screen.size().placeOf(position);
    put(out, {static_cast<uint8_t>(place.row), static_cast<uint8_t>(place.column)});
}

SavedOrder addressOrder(const Session& s, uint8_t order, int position, int addressAfter) {
    SavedOrder saved{.addressAfter = addressAfter};
    saved.bytes.push(order);
    pushPlace(saved.bytes, s, position);
    return saved;
}

// Each field as set buffer address to its attribute and start of field.
void AppendFieldDefinitions(const Session& s, std::vector<SavedOrder>& orders) {
    const int columns = s.screen.size().columns;
    for (int i = 0; i < s.format.FieldCount(); ++i) {
        const FieldRecord& field = s.format[i];
        if (!field.IsOrdinaryField()) continue;
        Outbound& out = orders.emplace_back(SavedOrder{.addressAfter = field.start}).bytes;
        // Column 0 stands for the last column of the row before.
        put(out, {Order::SetBufferAddress, static_cast<uint8_t>(field.start / columns + 1),
                  static_cast<uint8_t>(field.start % columns), Order::StartOfField});
        if (FormatWord::startsWith(field.format.first)) put(out, {field.format.first, field.format.second});
        for (const ControlWord word : field.controlWords) put(out, {word.type, word.data});
        put(out, {s.screen.characters[field.start - 1], static_cast<uint8_t>(field.FieldLength() >> 8),
                  static_cast<uint8_t>(field.FieldLength())});
    }
}

// The character plane, a row to an order, from the first position on.
void AppendCharacterRows(const Session& s, std::vector<SavedOrder>& orders) {
    const ScreenSize size = s.screen.size();
    orders.push_back(addressOrder(s, Order::SetBufferAddress, 0, 0));
    for (int row = 1; row <= size.rows; ++row) {
        SavedOrder& saved = orders.emplace_back(SavedOrder{.addressAfter = size.rowStart(row) + size.columns});
        for (int p = size.rowStart(row); p < saved.addressAfter; ++p)
            saved.bytes.push(s.screen.characters[p], isSecret(s, p));
    }
}

void appendOutbound(Outbound& to, const Outbound& more) {
    kernel::append(to.bytes, more.bytes);
    to.secret.insert(to.secret.end(), more.secret.begin(), more.secret.end());
}

// A saved screen is ordinary commands, which a restore runs record by record. When the screen does not fit into one
// record (a wide screen of many fields can take more than 8,800 bytes), it is cut between orders: each further record
// writes on, from where the one before stopped, and only the last lets the keyboard go and places the cursor.
void sendSavedScreen(Session& s, Outbound start, const std::vector<SavedOrder>& orders, uint8_t cc2,
                     const Outbound& end) {
    constexpr size_t WRITE_SIZE = 4, RESUME_SIZE = 3;
    size_t left = end.size();
    for (const SavedOrder& order : orders) left += order.bytes.size();
    Outbound record = std::move(start);
    size_t next = 0;
    for (bool first = true;; first = false) {
        const size_t resume = first ? 0 : RESUME_SIZE;
        const bool last = record.size() + WRITE_SIZE + resume + left <= LONGEST_RECORD_DATA;
        put(record, {ESCAPE_BYTE, Command::WriteToDisplay, 0, last ? cc2 : uint8_t{Cc2::KeepCursor}});
        if (!first)
            appendOutbound(record, addressOrder(s, Order::SetBufferAddress, orders[next - 1].addressAfter,
                                                orders[next - 1].addressAfter)
                                       .bytes);
        for (; next < orders.size(); ++next) {
            if (!last && record.size() + orders[next].bytes.size() > LONGEST_RECORD_DATA) break;
            appendOutbound(record, orders[next].bytes);
            left -= orders[next].bytes.size();
        }
        if (last) appendOutbound(record, end);
        s.output = std::exchange(record, {});
        SendRecord(s);
        if (last) return;
    }
}

}  // namespace

void ProcessAidKey(Session& s, uint8_t aid) {
    if (!CheckFieldsBeforeAid(s)) return;
    s.screen.pendingAid = aid;
    s.screen.fieldEntered = false;
    lockKeyboard(s);
    const PendingRead read = s.pendingRead.value_or(PendingRead{});
    switch (read.command) {
        case Command::ReadInputFields: SendFields(s, ALL_FIELDS); break;
        case Command::ReadMdtAlternate: SendFields(s, MODIFIED_FIELDS_WITH_NULLS); break;
        default: SendFields(s, MODIFIED_FIELDS);
    }
    ApplyControlCharacter1(s, read.cc1);
    ApplyControlCharacter2(s, read.cc2);
    SetReadPending(s, false);
}

bool MandatoryFillCheck(Session& s, const FieldRecord& field) {
    if (field.format.adjust() != Adjust::MandatoryFill) return true;
    const auto data = s.screen.characters.slice(field.start, field.dataEnd());
    const auto nulls = std::ranges::count(data, ebcdic::NUL);
    if (nulls == 0 || nulls == std::ssize(data)) return true;
    ReportOperatorError(s, OperatorError::MandatoryFill);
    return false;
}

void ReportOperatorError(Session& s, OperatorError error) {
    lockKeyboard(s);
    s.display.SoundBell();
    AppendOutput(s, {0, static_cast<uint8_t>(error)});
    SendOutputRecord(s, RecordFlag::Help);
}

void SendHelpInError(Session& s, uint8_t aid) {
    lockKeyboard(s);
    const auto packed = [&](int at) -> uint8_t {
        return ebcdic::digitOf(s.errorCode[at]) << 4 | ebcdic::digitOf(s.errorCode[at + 1]);
    };
    if (s.screen.errorLine) AppendOutput(s, {packed(0), packed(2)});
    AppendCursorAndAid(s, aid);
    SendRecord(s);
}

void readImmediate(Session& s, ReadStyle style) {
    s.screen.pendingAid = Aid::Immediate;
    SendFields(s, style);
}

void readScreen(Session& s) {
    const int positions = s.screen.size().positions();
    s.text.IsTextFormatDefined() ? s.textAssist.appendTextPlane(s, 0, positions) : AppendCharacters(s, 0, positions);
    SendRecord(s);
}

void SaveScreen(Session& s, uint8_t restoreCommand) {
    const ScreenModel& screen = s.screen;
    AppendOutput(s, {ESCAPE_BYTE, restoreCommand, ESCAPE_BYTE});
    if (screen.size() == ALTERNATE_SIZE) {
        AppendOutput(s, {Command::ClearUnitAlternate, 0});
    } else {
        AppendOutput(s, {Command::ClearUnit});
    }
    if (s.text.flags.TextFormatDefined) {
        AppendOutput(s, {ESCAPE_BYTE, Command::WriteStructuredField});
        s.textAssist.saveTextScreen(s);
        return SendRecord(s);
    }
    const uint8_t cc2 = Cc2::KeepCursor | (screen.IsKeyboardLocked() ? 0 : Cc2::UnlockKeyboard) |
                        (screen.messageWaiting() ? Cc2::MessageWaitingOn : Cc2::MessageWaitingOff);
    std::vector<SavedOrder> orders = {addressOrder(s, Order::SetBufferAddress, 0, 0)};
    Outbound& header = orders.back().bytes;
    put(header, {Order::StartOfHeader, static_cast<uint8_t>(FormatTable::HEADER_SIZE)});
    header.append(s.format.GetHeader());
    AppendFieldDefinitions(s, orders);
    AppendCharacterRows(s, orders);
    const int after = orders.back().addressAfter;
    if (!screen.homeUnset) orders.push_back(addressOrder(s, Order::InsertCursor, screen.homeAddress, after));
    orders.push_back(addressOrder(s, Order::MoveCursor, screen.cursor(), after));
    Outbound read;
    if (const auto& pending = s.pendingRead) put(read, {ESCAPE_BYTE, pending->command, pending->cc1, pending->cc2});
    sendSavedScreen(s, std::exchange(s.output, {}), orders, cc2, read);
}

void sendQueryReply(Session& s) {
    s.output.append(QUERY_REPLY);
    SendRecord(s);
}

}  // namespace tn5250
