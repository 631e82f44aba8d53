#include "platform/net/address.h"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace net {

std::optional<Address> Address::parse(std::string_view text) {
    // inet_aton would ignore whatever follows a blank.
    if (!std::ranges::all_of(text, [](char c) { return kernel::isAlnum(c) || c == '.'; })) return std::nullopt;
    in_addr parsed;
    if (!::inet_aton(std::string(text).c_str(), &parsed)) return std::nullopt;
    return Address{ntohl(parsed.s_addr)};
}

std::string Address::text() const {
    auto [a, b, c, d] = octets();
    return kernel::format("%d.%d.%d.%d", a, b, c, d);
}

}  // namespace net
