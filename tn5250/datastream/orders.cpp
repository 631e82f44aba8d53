#include "tn5250/datastream/orders.h"

#include "tn5250/datastream/commands.h"
#include "tn5250/datastream/constructs.h"
#include "tn5250/datastream/records.h"
#include "tn5250/screen/sense.h"

namespace tn5250 {
namespace {

using kernel::ByteReader;

constexpr size_t MOST_CONTROL_WORDS = 9;
constexpr size_t STRUCTURED_FIELD_PREFIX = 4;

int takeAddress(const Session& s, ByteReader& in) {
    const auto place = need(in.bytes(2));
    return s.screen.size().at(place[0], place[1]);
}

void startOfHeader(Session& s, ByteReader& in) {
    const size_t length = need(in.u8());
    require(length >= 1 && length <= FormatTable::HEADER_SIZE, Sense::PrematureEnd);
    const auto header = need(in.bytes(length));
    clearFormat(s);
    s.format.SetHeader(header);
}

void repeatToAddress(Session& s, ByteReader& in) {
    const int target = takeAddress(s, in);
    const auto repeated = need(in.bytes(1));
    noteReceivedData(s, repeated, s.screen.bufferAddress());
    s.screen.RepeatToAddress(repeated.front(), target);
}

void eraseToAddress(Session& s, ByteReader& in) {
    constexpr uint8_t CHARACTERS = 0x00, EVERYTHING = 0xFF;
    const int target = takeAddress(s, in);
    const int length = need(in.u8());
    for (const uint8_t type : need(in.bytes(std::max(length - 1, 0)))) {
        if (type == CHARACTERS || type == EVERYTHING) s.screen.RepeatToAddress(ebcdic::NUL, target);
    }
}

void transparentData(Session& s, ByteReader& in) {
    const int length = need(in.u16be());
    require(s.screen.bufferAddress() + length <= s.screen.size().positions(), Sense::DataPastScreen);
    const auto data = need(in.bytes(length));
    noteReceivedData(s, data, s.screen.bufferAddress());
    s.screen.putTransparent(data);
}

struct FieldWords {
    FormatWord format;
    std::vector<ControlWord> control;
};

FieldWords takeFieldWords(ByteReader& in) {
    if (!FormatWord::startsWith(need(in.peek()))) return {};
    FieldWords words{{need(in.u8()), need(in.u8())}};
    while (ControlWord::startsWith(need(in.peek()))) {
        require(words.control.size() < MOST_CONTROL_WORDS, Sense::FormatTableFull);
        words.control.push_back({need(in.u8()), need(in.u8())});
    }
    return words;
}

void startOfField(Session& s, ByteReader& in) {
    ScreenModel& screen = s.screen;
    screen.SetKeyboardLocked(true);
    const FieldWords words = takeFieldWords(in);
    const uint8_t attributeByte = need(in.u8());
    const int length = need(in.u16be());
    const int attributeAt = s.chainingAddress ? *s.chainingAddress + 1 : screen.bufferAddress();

    const int index = s.format.DefineField(words.format, attributeAt + 1, length, attributeByte);
    const FieldRecord& field = s.format[index];
    screen.storeAttribute(attributeAt, attributeByte);
    for (const ControlWord word : words.control) {
        require(s.format.ApplyFieldControlWords(index, word), Sense::InvalidCommand);
    }
    const int margin = field.highlightedNumeric ? 1 : 0;
    screen.fieldIndexes.fill(field.start - margin, field.end + margin, static_cast<int16_t>(index));
    require(field.startsGroup() == s.format[index - 1].endsGroup(), Sense::ContinuedField);

    s.chainingAddress = field.end - 1;
    screen.storeAttribute(field.end, attribute::NORMAL);
    screen.SetBufferAddress(field.start);
}

void runOrder(Session& s, ByteReader& in) {
    const auto byte = need(in.bytes(1));
    switch (byte.front()) {
        case Order::StartOfHeader: return startOfHeader(s, in);
        case Order::RepeatToAddress: return repeatToAddress(s, in);
        case Order::EraseToAddress: return eraseToAddress(s, in);
        case Order::TransparentData: return transparentData(s, in);
        case Order::SetBufferAddress: s.chainingAddress.reset(); return s.screen.SetBufferAddress(takeAddress(s, in));
        case Order::WriteExtendedAttribute: return require(in.skip(2), Sense::PrematureEnd);
        case Order::InsertCursor: return InsertCursorOrder(s, in);
        case Order::MoveCursor: s.screen.moveCursorAddress = takeAddress(s, in); return;
        case Order::StructuredField: return processConstruct(s, takeStructuredField(in));
        case Order::StartOfField: return startOfField(s, in);
        default: return putDataByte(s, byte);
    }
}

}  // namespace

void ProcessWriteToDisplay(Session& s, ByteReader& in) {
    s.screen.insertCursorAddress = s.screen.moveCursorAddress = std::nullopt;
    while (!atNextCommand(in)) runOrder(s, in);
}

void InsertCursorOrder(Session& s, ByteReader& in) {
    s.screen.insertCursorAddress = s.screen.homeAddress = takeAddress(s, in);
    s.screen.moveCursorAddress.reset();
    s.screen.homeUnset = false;
}

void putDataByte(Session& s, kernel::ByteSpan byte) {
    if (isAttribute(byte.front())) return s.screen.PutAttribute(byte.front());
    noteReceivedData(s, byte, s.screen.bufferAddress());
    s.screen.PutCharacter(byte.front());
}

kernel::ByteSpan takeStructuredField(ByteReader& in) {
    const size_t length = need(ByteReader(in).u16be());
    require(length >= STRUCTURED_FIELD_PREFIX, Sense::StructuredFieldLength);
    return need(in.bytes(length));
}

}  // namespace tn5250
