// What a printer-port driver exports.
#pragma once

#include <cstdint>
#include <string_view>

namespace ports {

// Answers 0, or an error number.
using PortEntry = std::uint32_t(std::uint32_t anchorBlock, const char* portName);

inline constexpr std::string_view INSTALL_PORT_ENTRY = "SPLPDINSTALLPORT";
inline constexpr std::string_view REMOVE_PORT_ENTRY = "SPLPDREMOVEPORT";

// The application of the system profile that has one key for each installed port.
inline constexpr std::string_view SPOOLER_PORTS = "PM_SPOOLER_PORT";

}  // namespace ports
