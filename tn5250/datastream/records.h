// General data stream records: gathering and dispatching the host's, and sending the output buffer as one of ours.
#pragma once

#include "tn5250/session.h"

namespace tn5250 {

struct RecordFlag {
    enum : uint8_t { Error = 0x80, Attention = 0x40, SystemRequest = 0x04, TestRequest = 0x02, Help = 0x01 };
};

// The communications thread calls these two; they take the screen mutex.
void ProcessGdsRecord(Session& s, kernel::ByteSpan piece);
void EndOfRecord(Session& s);

void AppendOutput(Session& s, std::initializer_list<uint8_t> bytes);
// Before the host's first record there is no header to answer with, and nothing is sent.
void SendOutputRecord(Session& s, uint8_t flags);
inline void SendRecord(Session& s) {
    SendOutputRecord(s, 0);
}

}  // namespace tn5250
