// The whole configuration that the services pages edit: read when the notebook opens, written when it closes.
#pragma once

#include <memory>
#include <string_view>

#include "cfgpages/services/model/autostart.h"
#include "cfgpages/services/model/dbcs.h"
#include "cfgpages/services/model/services_data.h"
#include "cfgpages/services/model/slip.h"
#include "cfgpages/services/model/snmp.h"

namespace cfgpages::services {

struct tcpip_data {
    slip_data slip;
    slip_data slipAsRead;
    bool start_changed = false;
    start_data start;
    start_data startAsRead;
    ItemLines startLines;
    // The TFTP server's directory as TCPSTART.CMD gave it; CONFIG.SYS names it only after a page changed it.
    std::string tftpd_path_as_read;
    services_data services;
    snmp_data snmp;
    // What the files held when they were read: a save writes only what differs from it.
    services_data servicesAsRead;
    snmp_data snmpAsRead;
    dbcs_data dbcs;
    dbcs_data dbcsAsRead;
};

// Null until the host's first call.
inline std::unique_ptr<tcpip_data> tcp_data;

// Finds the stack and the optional kits; ends the process when there is no stack.
void get_general_info(Owner& desktop);

void cfg_init_tcpip_data(Owner& owner);
void free_tcpip_data();

// Writes every file whose data changed, and stops at the first one that the user cancels.
SaveResult cfg_write_tcpip_data(Owner& owner, std::string_view baseDirectory);

}  // namespace cfgpages::services
