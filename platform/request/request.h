// Quelbrand, the request library: it carries a provider's request records to a server over TCP, or over an open serial
// line, and brings the answers back. A record travels as its 3,278 bytes, with the numbers in little-endian order.
// Every call waits on the calling thread, and a stop request ends the wait.
#pragma once

#include <array>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/kernel/serial_port.h"

namespace request {

inline constexpr size_t RECORD_SIZE = 3278;
inline constexpr size_t DATA_OFFSET = 6;
inline constexpr uint16_t KIND_CONFIGURATION = 0x4000;
inline constexpr uint16_t KIND_ACCEPTED = 0x1100;
inline constexpr uint16_t CONFIGURATION_VALUE = 4;
inline constexpr int ANSWERED = 0x4100;
inline constexpr uint8_t SERVER_BLOCK_VALUE = 60;

// The record's bytes; kind and value are the two little-endian words of its header.
struct InfoServerRecord {
    std::array<uint8_t, RECORD_SIZE> bytes{};

    uint16_t kind() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
    void setKind(uint16_t kind);
    uint16_t value() const { return static_cast<uint16_t>(bytes[2] | bytes[3] << 8); }
    void setValue(uint16_t value);
    // The zero-terminated text at the offset, within `width` bytes and the record.
    std::string text(size_t offset, size_t width = RECORD_SIZE) const;
    // Cut to `width` - 1 bytes, so that the terminator fits.
    void setText(size_t offset, std::string_view text, size_t width);
    void clear() { bytes.fill(0); }
};

struct ServerAddressBlock {
    char address[61] = {};
    uint8_t value = 0;
    uint16_t zero = 0;
    InfoServerRecord* request = nullptr;
};

struct AsyncChannel {
    kernel::SerialPort* port = nullptr;
    InfoServerRecord* request = nullptr;
};

// The server's TCP port: [Quelbrand] Port in the system profile, else 7300.
uint16_t serverPort();

// Sends the block's request to its server and reads the answer, within a minute. ANSWERED when one came; an error
// number of the socket library otherwise.
int tcpip_request_and_wait(const ServerAddressBlock& block, InfoServerRecord& answer, int flags,
                           std::stop_token stop = {});

// Writes the record on the channel's line; 0 when it was sent, and then its kind reads KIND_ACCEPTED.
int async_request(AsyncChannel& channel, InfoServerRecord& record, std::stop_token stop = {});
// Reads one record from the line into `record`, within a minute; 0 when it came whole.
int get_async_response(AsyncChannel& channel, InfoServerRecord& record, std::stop_token stop = {});

}  // namespace request
