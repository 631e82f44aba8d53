// Stands in for the LPD port driver: it prints nothing, and only records the ports in the system profile.
// It refuses the port that $LPRPDRVR_REFUSE names, which shows how callers cope with a failure.
#include "platform/kernel/system.h"
#include "platform/profile/profile.h"
#include "platform/programs/lprpdrvr/port_driver.h"

namespace {

std::uint32_t answer(const kernel::Status& status) {
    return status ? 0 : static_cast<std::uint32_t>(status.error());
}

}  // namespace

extern "C" std::uint32_t SPLPDINSTALLPORT(std::uint32_t /*anchorBlock*/, const char* portName) {
    if (kernel::getEnvironment("LPRPDRVR_REFUSE") == portName) return answer(kernel::Error::AccessDenied);
    return answer(profile::Profile::system().setText(ports::SPOOLER_PORTS, portName, "LPRPDRVR"));
}

extern "C" std::uint32_t SPLPDREMOVEPORT(std::uint32_t /*anchorBlock*/, const char* portName) {
    return answer(profile::Profile::system().remove(ports::SPOOLER_PORTS, portName));
}
