// General data stream records: gathering and dispatching the host's, and sending the output buffer as one of ours.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

// A record, its header included, is at most this long, in either direction.
inline constexpr size_t LONGEST_RECORD = 8192;
inline constexpr size_t LONGEST_RECORD_DATA = LONGEST_RECORD - std::tuple_size_v<GdsHeader>;

struct RecordFlag {
    enum : uint8_t { Error = 0x80, Attention = 0x40, SystemRequest = 0x04, TestRequest = 0x02, Help = 0x01 };
};

// The communications thread calls it with each piece of the host's bytes, and EndOfRecord at each record's end.
void ProcessGdsRecord(Session& s, kernel::ByteSpan piece);

// Whether what lies at the position is kept from view: its field or the attribute in force is non-display.
bool IsHiddenPosition(const Session& s, int position);
// Marks, for the trace, the bytes of the running record that are written from the position on into hidden places.
void noteReceivedData(Session& s, kernel::ByteSpan bytes, int position);

void AppendOutput(Session& s, std::initializer_list<uint8_t> bytes);
// Fills in a length once the data behind it is known, most significant byte first. A position beyond the buffer's end
// changes nothing.
void PutOutputWord(Session& s, size_t position, uint16_t value);
// Whether the host has invited input that has not yet been answered.
inline void SetReadPending(Session& s, bool pending) {
    s.KeyboardUnlocked = pending;
}
// Before the host's first record there is no header to answer with, and nothing is sent.
void SendOutputRecord(Session& s, uint8_t flags);
inline void SendRecord(Session& s) {
    SendOutputRecord(s, 0);
}

}  // namespace tn5250
