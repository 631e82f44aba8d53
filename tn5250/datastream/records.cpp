#include "tn5250/datastream/records.h"

#include <utility>

#include "platform/kernel/format.h"
#include "tn5250/datastream/commands.h"
#include "tn5250/datastream/replies.h"
#include "tn5250/screen/sense.h"
#include "tn5250/setup/fatal_error.h"

namespace tn5250 {
namespace {

enum HeaderByte { LENGTH = 0, RECORD_TYPE = 2, FLAGS = 7, MORE_FLAGS = 8, OPCODE = 9 };
enum class Opcode : uint8_t {
    Invite = 1,
    OutputOnly = 2,
    PutGet = 3,
    SaveScreen = 4,
    RestoreScreen = 5,
    ReadImmediate = 6,
    ReadScreen = 8,
    ReservedOutput = 9,
    CancelInvite = 10,
    MessageLightOn = 11,
    MessageLightOff = 12,
};

constexpr size_t HEADER_SIZE = std::tuple_size_v<GdsHeader>;
constexpr uint16_t GDS_TYPE = 0x12A0;
constexpr uint8_t LEADING_BLOCK = 0x80;
constexpr const char* RECEIVE_FAILED = "Receive data failed\n";

size_t wordAt(const GdsHeader& header, HeaderByte at) {
    return header[at] << 8 | header[at + 1];
}

void dispatch(Session& s, Opcode opcode, kernel::ByteSpan data) {
    switch (opcode) {
        case Opcode::Invite:
        case Opcode::OutputOnly:
        case Opcode::RestoreScreen:
        case Opcode::ReservedOutput: ProcessCommand(s, data); return SetReadPending(s, opcode == Opcode::Invite);
        case Opcode::PutGet: return ProcessCommand(s, data);
        case Opcode::SaveScreen: return data.empty() ? SaveScreen(s, Command::RestoreScreen) : ProcessCommand(s, data);
        case Opcode::ReadImmediate: return data.empty() ? readImmediate(s, ALL_FIELDS) : ProcessCommand(s, data);
        case Opcode::ReadScreen: return data.empty() ? readScreen(s) : ProcessCommand(s, data);
        case Opcode::CancelInvite:
            s.display.SetInputInhibited(true);
            SendRecord(s);
            return SetReadPending(s, false);
        case Opcode::MessageLightOn: return s.screen.setMessageWaiting(true);
        case Opcode::MessageLightOff: return s.screen.setMessageWaiting(false);
    }
}

void runCommands(Session& s, kernel::ByteSpan record) {
    kernel::ByteReader data(record.subspan(HEADER_SIZE));
    if ((record[MORE_FLAGS] & LEADING_BLOCK) && !data.skip(data.peek().value_or(1))) throw FatalError(RECEIVE_FAILED);
    try {
        dispatch(s, Opcode(record[OPCODE]), data.rest());
    } catch (const SenseError& error) {
        kernel::Bytes code;
        kernel::appendU32be(code, static_cast<uint32_t>(error.sense));
        s.output.append(code);
        SendOutputRecord(s, RecordFlag::Error);
        throw FatalError(kernel::format("Data stream processing error, sense code %X sent to Tarnholm", error.sense));
    }
}

void traceRecord(Session& s) {
    if (s.traceReceived) s.traceReceived(s.runningRecord, s.runningRecordSecret);
    s.runningRecord = {};
}

void runRecord(Session& s, kernel::ByteSpan record) {
    s.runningRecord = record;
    s.runningRecordSecret.assign(s.traceReceived ? record.size() : 0, false);
    try {
        runCommands(s, record);
    } catch (...) {
        traceRecord(s);
        throw;
    }
    traceRecord(s);
}

// True once the record holds `size` bytes.
bool gather(kernel::Bytes& record, size_t size, kernel::ByteReader& in) {
    kernel::append(record, *in.bytes(std::min(size - record.size(), in.remaining())));
    return record.size() == size;
}

}  // namespace

void ProcessGdsRecord(Session& s, kernel::ByteSpan piece) {
    for (kernel::ByteReader in(piece); !in.atEnd();) {
        if (s.incoming.size() < HEADER_SIZE) {
            if (!gather(s.incoming, HEADER_SIZE, in)) return;
            std::ranges::copy(s.incoming, s.keptHeader.emplace().begin());
        }
        const size_t length = wordAt(*s.keptHeader, LENGTH);
        if (length < HEADER_SIZE || length > LONGEST_RECORD) throw FatalError(RECEIVE_FAILED);
        if (gather(s.incoming, length, in)) runRecord(s, std::exchange(s.incoming, {}));
    }
}

bool IsHiddenPosition(const Session& s, int position) {
    return isNonDisplay(s.screen.AttributeInForce(position)) ||
           isNonDisplay(s.format[s.screen.fieldIndexes[position]].attribute);
}

void noteReceivedData(Session& s, kernel::ByteSpan bytes, int position) {
    if (s.runningRecordSecret.empty() || bytes.empty()) return;
    // Only bytes that lie in the running record can be marked.
    const std::less<const uint8_t*> before;
    const uint8_t* const first = s.runningRecord.data();
    if (before(bytes.data(), first) || before(first + s.runningRecord.size() - 1, &bytes.back())) return;
    const auto offset = static_cast<size_t>(bytes.data() - first);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (IsHiddenPosition(s, position + static_cast<int>(i))) s.runningRecordSecret[offset + i] = true;
    }
}

void AppendOutput(Session& s, std::initializer_list<uint8_t> bytes) {
    s.output.append(bytes);
}

void PutOutputWord(Session& s, size_t position, uint16_t value) {
    if (position + 2 > s.output.size()) return;
    s.output.bytes[position] = static_cast<uint8_t>(value >> 8);
    s.output.bytes[position + 1] = static_cast<uint8_t>(value);
}

void SendOutputRecord(Session& s, uint8_t flags) {
    const Outbound data = std::exchange(s.output, {});
    if (!s.keptHeader) return;
    GdsHeader header = *s.keptHeader;
    if (wordAt(header, RECORD_TYPE) != GDS_TYPE) {
        const bool isSignal = flags & ~RecordFlag::Error;
        throw FatalError(isSignal ? "Send data failed, GDS Header corrupted."
                                  : "Send data failed, GDS header corrupted.");
    }
    const size_t length = HEADER_SIZE + data.size();
    if (length > UINT16_MAX) throw FatalError("Not enough memory");
    header[LENGTH] = static_cast<uint8_t>(length >> 8);
    header[LENGTH + 1] = static_cast<uint8_t>(length);
    header[FLAGS] |= flags;
    header[MORE_FLAGS] &= ~LEADING_BLOCK;
    s.sink.sendRecord(header, data);
}

}  // namespace tn5250
