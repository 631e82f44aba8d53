// The counters of the host's network interfaces, as the kernel keeps them for this process's network namespace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/result.h"

namespace net {

struct InterfaceCounters {
    std::string name;
    uint64_t bytesReceived = 0;
    uint64_t bytesSent = 0;
    uint64_t inboundErrors = 0;
    uint64_t outboundErrors = 0;
    uint64_t inboundDiscards = 0;
    uint64_t outboundDiscards = 0;
};

// Fails with FileNotFound when the table cannot be read.
kernel::Result<std::vector<InterfaceCounters>> interfaceTable();
// The table's text in its host format; for tests.
std::vector<InterfaceCounters> parseInterfaceTable(std::string_view text);

}  // namespace net
