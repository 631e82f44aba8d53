#include "cfgpages/services/model/services_data.h"

#include "cfgpages/common/files/trace.h"

namespace cfgpages::services {

void init_services(services_data& services) {
    trace("Initialize services 1 data. \n");
    services.ftpUsers = {};
    services.hostName = {};
    services.domain = {};
    services.nameServers = {};
    services.codePage = {};
    trace("Done services 1 init. \n");
}

void init_services2(services_data& services) {
    trace("Initialize services 2 data. \n");
    services.pingHosts = {};
    services.remotePrinter = {};
    services.remotePrintServer = {};
    services.lpdPortCount = {DEFAULT_LPD_PORT_COUNT};
    services.remoteUser = {};
    services.remotePassword = {};
    trace("Done services 2 init. \n");
}

void init_services3(services_data& services) {
    trace("Initialize services 3 data. \n");
    services.telnetPassword = {};
    services.newsServer = {};
    services.hosts = {};
    services.remoteHosts = {};
    trace("Done services 3 init. \n");
}

void init_services4(services_data& services) {
    trace("Initialize snmp 1 data. \n");
    services.contact = {};
    services.location = {};
    trace("Done snmp 1 init. \n");
}

}  // namespace cfgpages::services
