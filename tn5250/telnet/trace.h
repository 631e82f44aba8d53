// The byte trace that -d asks for. Both threads write to it.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "platform/kernel/file.h"
#include "tn5250/setup/translate_table.h"
#include "tn5250/telnet/outbound.h"

namespace tn5250 {

// Sixteen bytes a line, in hexadecimal and as text. Those marked in `secret` show as asterisks.
std::string TraceHexDump(kernel::ByteSpan bytes, const std::vector<bool>& secret, const TranslateTables& tables);

// A trace that was not opened, or could not be, writes nothing.
class Trace {
public:
    void open(std::string_view path, const TranslateTables& tables);
    bool isOpen() const { return file_.has_value(); }
    // What arrives is written as it came until the host's records begin; from then on each record is written by
    // itself, once it is known which of its bytes went into hidden fields. The piece that ends the negotiation holds
    // the start of the first record too, so a piece waits until it is known how much of it was negotiation.
    void received(kernel::ByteSpan bytes);
    // The last `recordBytes` bytes received begin the host's records: only what came before them is written now.
    void recordsBegin(size_t recordBytes);
    void receivedRecord(kernel::ByteSpan record, const std::vector<bool>& secret) {
        write("Received %d bytes:\n", record, secret);
    }
    void sending(const Outbound& data) { write("Sending %d bytes:\n", data.bytes, data.secret); }

private:
    void write(std::string_view heading, kernel::ByteSpan bytes, const std::vector<bool>& secret);

    std::mutex mutex_;
    std::optional<kernel::File> file_;
    std::mutex pendingMutex_;
    kernel::Bytes pending_;
    std::atomic<bool> recordsFollow_ = false;
    TranslateTables tables_{};
};

}  // namespace tn5250
