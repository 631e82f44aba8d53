// Whatever the modem or the gateway sends gives one of the dialogue's states, and texts within their bounds.
#include <cstdlib>

#include "dialer/engine/answers.h"
#include "dialer/engine/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dialer;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReceiveBuffer buffer;
    buffer.append(text);
    const std::string unread = buffer.unread();
    if (unread.find('\0') != std::string::npos) std::abort();
    for (const std::string_view pattern : {"OK", "CONNECT", "==>", "\n"}) (void)scanModemAnswer(unread, pattern);
    if (const int failure = failureOf(unread); failure < -5 || failure > -3) std::abort();
    if (connectTextOf(unread).size() > SHORT_TEXT_LENGTH) std::abort();
    if (const auto address = leadingAddress(unread)) {
        if (address->size() > ADDRESS_LENGTH) std::abort();
        (void)CheckDottedAddress(*address);
    }
    if (gatewayErrorText(unread).size() > 512 || replyErrorText(unread).size() > 512) std::abort();
    return 0;
}
