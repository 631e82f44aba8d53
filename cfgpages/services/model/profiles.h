// The settings that live in profiles: the code page, the LPD printer ports and the mail application's host name.
#pragma once

#include <string_view>

#include "cfgpages/services/model/services_data.h"

namespace cfgpages::services {

void read_tcpip_ini(services_data& services);
void write_tcpip_ini(const services_data& services);

// Without a count in the system profile, the default is marked as changed so that the first write installs the ports.
void read_system_ini(services_data& services);

// 0 on success, -1 when the profile cannot be written, else the loader's or the driver's error. A failure leaves the
// count, the driver entry and the ports as they were before the call.
int InstallLpdPorts(std::string_view baseDirectory, int count);

void cfg_update_seravinini(std::string_view baseDirectory, std::string_view hostName);

}  // namespace cfgpages::services
