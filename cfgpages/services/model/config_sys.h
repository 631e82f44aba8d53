// The values that live as SET lines in CONFIG.SYS, or in CONFIG.ADD when the user would rather add them by hand.
#pragma once

#include <string>
#include <string_view>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/services/model/services_data.h"

namespace cfgpages::services {

// What the model holds for CONFIG.SYS, and what it held when the files were read. The TFTP server's directory is
// the parameters of its start line; it is written, never read.
struct ConfigValues {
    const services_data& services;
    const services_data& asRead;
    Tracked<std::string> tftpPath;
};

void read_config_file(services_data& services);

bool configVariablesChanged(const ConfigValues& values);

// The host name goes into CONFIG.SYS, SENDMAIL.CF and SERAVIN.INI. When the user changed it and CONFIG.SYS has
// another one since it was read, the user chooses once, before any file is written, so that they all get the same.
void settle_host_name(Owner& owner, services_data& services, const services_data& asRead);

// Writes the SET lines of the values that changed since they were read, and keeps every other line as it is.
SaveResult write_config_file(Owner& owner, const ConfigValues& values);
SaveResult write_temp_config_file(Owner& owner, std::string_view baseDirectory, const ConfigValues& values);

}  // namespace cfgpages::services
