// Dotted addresses as the configuration files hold them.
#pragma once

#include <cstddef>
#include <string>

#include "cfgpages/common/files/lines.h"
#include "cfgpages/common/files/owner.h"

namespace cfgpages {

inline constexpr std::size_t MAX_ADDRESS_LENGTH = 15;

// Takes the word at the cursor as an address. What cannot be part of one is dropped, and the owner is told which kind
// of `statement` held it.
std::string get_ip_address(Owner& owner, LineScanner& cursor, const char* statement);

}  // namespace cfgpages
