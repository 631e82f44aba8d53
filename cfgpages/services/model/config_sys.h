// The values that live as SET lines in CONFIG.SYS, or in CONFIG.ADD when the user would rather add them by hand.
#pragma once

#include <string_view>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/services/model/services_data.h"

namespace cfgpages::services {

void read_config_file(services_data& services);

bool configVariablesChanged(const services_data& services);

// Brings the SET lines up to date and keeps every other line.
SaveResult write_config_file(Owner& owner, const services_data& services);
SaveResult write_temp_config_file(Owner& owner, std::string_view baseDirectory, const services_data& services);

}  // namespace cfgpages::services
