// The lines of SENDMAIL.CF that follow the stack's directories, the host name and the domain. A line that is replaced
// stays behind as a comment; all others are left as they are.
#pragma once

#include <string_view>

#include "cfgpages/common/files/config_file.h"
#include "cfgpages/services/model/services_data.h"

namespace cfgpages::services {

// Points the file options and the local mailer at the stack's directories.
void inst_update_sendmail_cf(Owner& owner, std::string_view etcDirectory);

SaveResult write_sendmail_cf_file(Owner& owner, std::string_view etcDirectory, const services_data& services);

}  // namespace cfgpages::services
