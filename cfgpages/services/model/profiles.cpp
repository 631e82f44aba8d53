#include "cfgpages/services/model/profiles.h"

#include <algorithm>
#include <vector>

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"
#include "platform/profile/profile.h"
#include "platform/programs/lprpdrvr/port_driver.h"

namespace cfgpages::services {
namespace {

using profile::Profile;

constexpr std::string_view STACK_APPLICATION = "BASE";
constexpr std::string_view CODE_PAGE_KEY = "TCPCODEP";

constexpr std::string_view LprPortDriver = "LPRPDRVR";
constexpr std::string_view PMPortDriver = "PM_PORT_DRIVER";
constexpr std::string_view LpdPipeFmt = "\\PIPE\\LPD%d";
constexpr std::string_view PORT_COUNT_KEY = "MAXPORTS";

constexpr int PROFILE_FAILURE = -1;
constexpr int ENTRY_NOT_FOUND = 127;
constexpr std::uint32_t NO_ANCHOR_BLOCK = 0;

constexpr std::size_t MAX_SERAVIN_VALUE_LENGTH = 259;

Profile stackProfile() {
    return Profile(kernel::joinPath(systemInfo.etc_directory, "tcpip.ini"));
}

// Without a value the key is deleted.
bool IniWriteString(const Profile& profile, std::string_view application, std::string_view key,
                    const std::optional<std::string>& value) {
    return static_cast<bool>(value ? profile.setText(application, key, *value) : profile.remove(application, key));
}

std::string portName(int number) {
    return kernel::format(LpdPipeFmt, number);
}

// On a refusal only the ports that this call added are removed again: those that were there before stay.
int installPorts(const std::string& driverPath, int count, const std::vector<std::string>& portsBefore) {
    const auto driver = kernel::Module::load(driverPath);
    if (!driver) return static_cast<int>(driver.error());
    auto* installPort = driver->entry<ports::PortEntry>(ports::INSTALL_PORT_ENTRY);
    auto* removePort = driver->entry<ports::PortEntry>(ports::REMOVE_PORT_ENTRY);
    if (!installPort || !removePort) return ENTRY_NOT_FOUND;

    const auto wasThere = [&](const std::string& name) {
        return std::ranges::find(portsBefore, name) != portsBefore.end();
    };
    for (int port = 0; port < count; ++port) {
        const std::uint32_t refusal = installPort(NO_ANCHOR_BLOCK, portName(port).c_str());
        if (refusal == 0) continue;
        while (--port >= 0) {
            if (!wasThere(portName(port))) removePort(NO_ANCHOR_BLOCK, portName(port).c_str());
        }
        return static_cast<int>(refusal);
    }
    return 0;
}

// Goes by the keys that exist, because the previous count is whatever the profile happened to hold.
void forgetPorts(const Profile& system, int first, int end) {
    for (const std::string& name : system.keys(ports::SPOOLER_PORTS)) {
        const int number = kernel::leadingInt(name.substr(std::min(LpdPipeFmt.find('%'), name.size())));
        if (number >= first && number < end && name == portName(number)) {
            IniWriteString(system, ports::SPOOLER_PORTS, name, std::nullopt);
        }
    }
}

void SetSeravinini(const Profile& profile, std::string_view key, std::string_view value) {
    (void)profile.setText("SERAVIN", key, value.substr(0, MAX_SERAVIN_VALUE_LENGTH));
}

}  // namespace

void read_tcpip_ini(services_data& services) {
    const Profile profile = stackProfile();
    tracef("Begin reading %s.\n", profile.path());
    if (const auto codePage = profile.text(STACK_APPLICATION, CODE_PAGE_KEY)) services.codePage.value = *codePage;
    tracef("Done reading %s.\n", profile.path());
}

void write_tcpip_ini(const services_data& services) {
    trace("Begin writing tcpip.ini. \n");
    (void)stackProfile().setText(STACK_APPLICATION, CODE_PAGE_KEY, services.codePage.value);
    trace("Done writing tcpip.ini. \n");
}

void read_system_ini(services_data& services) {
    trace("Begin reading pelorin.ini. \n");
    const std::optional<int> count = Profile::system().number(LprPortDriver, PORT_COUNT_KEY);
    const bool known = count && *count >= 0;
    services.lpdPortCount = {known ? *count : DEFAULT_LPD_PORT_COUNT, !known};
    trace("Done reading pelorin.ini. \n");
}

int InstallLpdPorts(std::string_view baseDirectory, int count) {
    const Profile system = Profile::system();
    const std::optional<std::string> countBefore = system.text(LprPortDriver, PORT_COUNT_KEY);
    const std::optional<std::string> driverBefore = system.text(PMPortDriver, LprPortDriver);
    const int previousCount = system.number(LprPortDriver, PORT_COUNT_KEY).value_or(0);
    // A failure puts back what the profile held, so that the ports the user had still work.
    const auto restore = [&] {
        IniWriteString(system, LprPortDriver, PORT_COUNT_KEY, countBefore);
        IniWriteString(system, PMPortDriver, LprPortDriver, driverBefore);
    };
    if (!IniWriteString(system, LprPortDriver, PORT_COUNT_KEY, std::to_string(count))) {
        restore();
        return PROFILE_FAILURE;
    }

    const std::string driverPath =
        kernel::toUpper(kernel::joinPath(baseDirectory, kernel::format("DLL\\%s.PDR", LprPortDriver)));
    const bool registered = IniWriteString(system, PMPortDriver, LprPortDriver, driverPath);
    const int result =
        registered ? installPorts(driverPath, count, system.keys(ports::SPOOLER_PORTS)) : PROFILE_FAILURE;
    if (result == 0) {
        forgetPorts(system, count, previousCount);
    } else {
        restore();
    }
    return result;
}

void cfg_update_seravinini(std::string_view baseDirectory, std::string_view hostName) {
    SetSeravinini(Profile(kernel::joinPath(baseDirectory, "ETC\\SERAVIN.INI")), "NODE", hostName);
}

}  // namespace cfgpages::services
