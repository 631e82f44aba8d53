// The whole state of one display session. It takes bytes and key entries and knows nothing of windows or sockets.
// A thread that touches it holds its mutex.
#pragma once

#include <mutex>

#include "tn5250/keys/type_ahead.h"
#include "tn5250/screen/format_table.h"
#include "tn5250/telnet/outbound.h"
#include "tn5250/text/text_state.h"

namespace tn5250 {

using GdsHeader = std::array<uint8_t, 10>;

struct PendingRead {
    uint8_t command = 0;
    uint8_t cc1 = 0;
    uint8_t cc2 = 0;
};

struct Session {
    Session(const TranslateTables& translation, DisplayDevice& device, RecordSink& recordSink)
        : tables(translation), sink(recordSink), display(device), screen(tables, display) {}

    const FieldRecord& fieldAtCursor() const { return format[screen.FieldIndexAtCursor()]; }

    std::recursive_mutex mutex;
    const TranslateTables tables;
    RecordSink& sink;
    Display display;
    ScreenModel screen;
    FormatTable format;
    TypeAheadRing typeAhead;
    kernel::Bytes currentKey;  // the entry whose handler is running

    kernel::Bytes incoming;               // the record being gathered
    std::optional<GdsHeader> keptHeader;  // the last one received; replies are built from it
    Outbound output;
    bool KeyboardUnlocked = false;  // the host has invited input and has had no answer
    std::optional<PendingRead> pendingRead;

    std::optional<int> chainingAddress;  // the last position of the field just defined
    TextState text;
    SavedRow SavedErrorRow;
    std::array<uint8_t, 4> errorCode{};
};

}  // namespace tn5250
