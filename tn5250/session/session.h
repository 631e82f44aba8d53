// The whole state of one display session. It takes bytes and key entries and knows nothing of windows or sockets.
// The engine's functions take a Session& and run on one thread at a time; the threads of the program share a
// SharedSession, which hands the state out only through a locked view.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/kernel/guarded.h"
#include "tn5250/screen/format_table.h"
#include "tn5250/session/text_assist.h"
#include "tn5250/session/text_state.h"
#include "tn5250/session/type_ahead.h"
#include "tn5250/telnet/outbound.h"

namespace tn5250 {

using GdsHeader = std::array<uint8_t, 10>;

struct PendingRead {
    uint8_t command = 0;
    uint8_t cc1 = 0;
    uint8_t cc2 = 0;
};

struct Session {
    Session(const TranslateTables& translation, DisplayDevice& device, RecordSink& recordSink,
            const TextAssist& textMode)
        : tables(translation), sink(recordSink), textAssist(textMode), display(device), screen(tables, display) {}
    // A copy would take the state out of the lock that guards it.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const FieldRecord& fieldAtCursor() const { return format[screen.FieldIndexAtCursor()]; }
    kernel::ByteSpan CurrentKeyEntry() const { return currentKey; }

    const TranslateTables tables;
    RecordSink& sink;
    const TextAssist& textAssist;
    Display display;
    ScreenModel screen;
    FormatTable format;
    TypeAheadRing typeAhead;
    kernel::Bytes currentKey;  // the entry whose handler is running

    kernel::Bytes incoming;  // the record being gathered
    // Each record is traced once its commands have run, since only then is it known which bytes went into hidden
    // places. Bytes marked secret show as asterisks.
    std::function<void(kernel::ByteSpan record, const std::vector<bool>& secret)> traceReceived;
    kernel::ByteSpan runningRecord;
    std::vector<bool> runningRecordSecret;
    std::optional<GdsHeader> keptHeader;  // the last one received; replies are built from it
    Outbound output;
    bool KeyboardUnlocked = false;  // the host has invited input and has had no answer
    std::optional<PendingRead> pendingRead;

    std::optional<int> chainingAddress;  // the last position of the field just defined
    TextState text;
    SavedRow SavedErrorRow;
    std::array<uint8_t, 4> errorCode{};
};

// The session of the communications thread and the window's. Nothing reaches the state but a Locked view, which holds
// the lock for as long as it lives; no work inside one asks for another, so the lock is not recursive.
using SharedSession = kernel::Guarded<Session>;

// The model for one session, at 24 x 80 with the keyboard locked until the host's first invitation.
inline std::unique_ptr<SharedSession> CreateScreenModel(const TranslateTables& tables, DisplayDevice& device,
                                                        RecordSink& sink, const TextAssist& textAssist) {
    return std::make_unique<SharedSession>(tables, device, sink, textAssist);
}

}  // namespace tn5250
