// Reconciles the TCP/IP installations of a machine with each other and with the transport product, Krov.
// It looks only at the drives' search path, never at the host's, because it deletes files.
#pragma once

#include <string_view>

namespace install {

inline constexpr int EXIT_NO_LOG = -1;

// Appends every step to the log. Returns the program's exit code.
int reconcileInstallations(std::string_view logPath);

}  // namespace install
