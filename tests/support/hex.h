// Bytes as tests write and compare them: "FF FD 18".
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/bytes.h"

namespace support {

kernel::Bytes fromHex(std::string_view digits);
std::string toHex(kernel::ByteSpan bytes);

}  // namespace support
