#include "tests/support/hex.h"

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace support {

kernel::Bytes fromHex(std::string_view digits) {
    kernel::Bytes bytes;
    for (; !(digits = kernel::trimLeft(digits)).empty(); digits = digits.substr(2)) {
        bytes.push_back(kernel::parseNumber<uint8_t>(digits.substr(0, 2), 16).value());
    }
    return bytes;
}

std::string toHex(kernel::ByteSpan bytes) {
    std::string text;
    for (uint8_t byte : bytes) text += kernel::format(text.empty() ? "%02X" : " %02X", byte);
    return text;
}

}  // namespace support
