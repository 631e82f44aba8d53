// Takes the calls of the stack's start file out of the boot drive's STARTUP.CMD.
#pragma once

#include <string_view>

namespace install {

// Only the name in upper or in lower case counts.
bool mentionsTcpStart(std::string_view text);

// Keeps the original as STARTUP.BAK. After a failure, which it prints, STARTUP.CMD is as it was.
bool removeTcpStartCalls();

}  // namespace install
