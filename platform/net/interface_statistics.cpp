#include "platform/net/interface_statistics.h"

#include "platform/kernel/file.h"
#include "platform/kernel/text.h"

namespace net {
namespace {

// The columns after "name:": received bytes, packets, errs, drop, fifo, frame, compressed, multicast, then sent bytes,
// packets, errs, drop.
enum Column {
    RX_BYTES = 0,
    RX_ERRORS = 2,
    RX_DROPPED = 3,
    TX_BYTES = 8,
    TX_ERRORS = 10,
    TX_DROPPED = 11,
    COLUMNS = 12
};

}  // namespace

std::vector<InterfaceCounters> parseInterfaceTable(std::string_view text) {
    std::vector<InterfaceCounters> table;
    for (const auto& line : kernel::splitLines(text)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto numbers = kernel::splitWords(std::string_view(line).substr(colon + 1));
        if (numbers.size() < COLUMNS) continue;
        const auto at = [&](Column column) { return kernel::parseNumber<uint64_t>(numbers[column]).value_or(0); };
        table.push_back({.name = std::string(kernel::trim(std::string_view(line).substr(0, colon))),
                         .bytesReceived = at(RX_BYTES),
                         .bytesSent = at(TX_BYTES),
                         .inboundErrors = at(RX_ERRORS),
                         .outboundErrors = at(TX_ERRORS),
                         .inboundDiscards = at(RX_DROPPED),
                         .outboundDiscards = at(TX_DROPPED)});
    }
    return table;
}

kernel::Result<std::vector<InterfaceCounters>> interfaceTable() {
    auto text = kernel::readFile("/proc/net/dev");
    if (!text) return kernel::Error::FileNotFound;
    return parseInterfaceTable(*text);
}

}  // namespace net
