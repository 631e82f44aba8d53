// The user, host and resolver files in ETC behind the services pages.
#pragma once

#include <string_view>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/services/model/services_data.h"

namespace cfgpages::services {

void read_trusers_file(std::string_view etcDirectory, services_data& services);
void read_resolv_file(Owner& owner, std::string_view etcDirectory, services_data& services);
void read_pinghost_file(std::string_view etcDirectory, services_data& services);
void read_hosts_file(std::string_view etcDirectory, services_data& services);
void read_rhosts_file(std::string_view etcDirectory, services_data& services);

// Each writes the entries that changed since `asRead`; RESOLV's domain is one of them.
SaveResult write_trusers_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                              const services_data& asRead);
SaveResult write_resolv_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                             const services_data& asRead);
SaveResult write_pinghost_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                               const services_data& asRead);
SaveResult write_hosts_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                            const services_data& asRead);
SaveResult write_rhosts_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                             const services_data& asRead);

}  // namespace cfgpages::services
