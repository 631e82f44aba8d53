// Starting outside programs, which get their arguments one by one and never through a shell. Failures are shown to the
// user on the calling thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace www {

// The name as a file, else on the search path; a name without an ending is also tried with ".exe" and ".cmd".
std::optional<std::string> HTFindProgram(std::string_view name);

// The command is a program and perhaps some options, separated by blanks. Each of `arguments` follows as it stands.
void HTStartProgram(std::string_view command, const std::vector<std::string>& arguments = {});

}  // namespace www
