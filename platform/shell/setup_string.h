// Setup strings: "KEY=VALUE;KEY=VALUE".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The value of the first entry with that key, in any case.
std::optional<std::string> setupValue(std::string_view setup, std::string_view key);

}  // namespace shell
