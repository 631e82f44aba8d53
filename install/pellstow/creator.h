// Pellstow: makes the suite's folder, then the classes and objects that the installed packages describe.
#pragma once

#include <string>
#include <vector>

namespace install {

inline constexpr int EXIT_ILLEGAL_OPTION = -1;

// `home` is the program's own directory. Returns the program's exit code.
int createDesktopObjects(const std::vector<std::string>& arguments, const std::string& home);

}  // namespace install
