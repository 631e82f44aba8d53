// What the machine reports of its video hardware and its country. None of it exists on the host, so the answers are
// those of a plain VGA machine unless the environment says otherwise.
#pragma once

#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace kernel {

inline constexpr int ADAPTER_MONOCHROME = 0;
inline constexpr int ADAPTER_CGA = 1;
inline constexpr int ADAPTER_EGA = 2;
inline constexpr int ADAPTER_VGA = 3;
inline constexpr int ADAPTER_HIGH_RESOLUTION = 7;

inline constexpr int DISPLAY_COLOUR = 4;
inline constexpr int DISPLAY_HIGH_RESOLUTION = 9;

// Countries go by their telephone prefixes.
inline constexpr int DEFAULT_COUNTRY = 1;

inline int numberFromEnvironment(std::string_view name, int fallback) {
    return parseNumber(getEnvironment(name).value_or("")).value_or(fallback);
}

inline int adapterType() {
    return numberFromEnvironment("PELORIN_ADAPTER_TYPE", ADAPTER_VGA);
}
inline int displayType() {
    return numberFromEnvironment("PELORIN_DISPLAY_TYPE", DISPLAY_COLOUR);
}
inline int countryCode() {
    return numberFromEnvironment("PELORIN_COUNTRY", DEFAULT_COUNTRY);
}
inline bool hasDoubleByteEnvironment() {
    return numberFromEnvironment("PELORIN_DBCS", 0) != 0;
}
// $PELORIN_REMOTE_DRIVES holds the letters of the drives that belong to other machines.
inline bool isLocalDrive(char letter) {
    return !contains(toUpper(getEnvironment("PELORIN_REMOTE_DRIVES").value_or("")), toUpper(letter));
}

}  // namespace kernel
