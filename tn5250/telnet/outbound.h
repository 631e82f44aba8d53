// Bytes on their way to the host. Each remembers whether it came from a hidden field, so that the trace can leave it
// out.
#pragma once

#include <vector>

#include "platform/kernel/bytes.h"

namespace tn5250 {

struct Outbound {
    size_t size() const { return bytes.size(); }

    void push(uint8_t byte, bool isSecret = false) {
        bytes.push_back(byte);
        secret.push_back(isSecret);
    }
    void append(kernel::ByteSpan more) {
        kernel::append(bytes, more);
        secret.resize(bytes.size());
    }

    kernel::Bytes bytes;
    std::vector<bool> secret;
};

// Where the session's records go.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void sendRecord(kernel::ByteSpan header, const Outbound& data) = 0;
};

}  // namespace tn5250
