#include "cfgpages/services/model/tcpip_data.h"

#include <functional>

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/services/model/config_sys.h"
#include "cfgpages/services/model/profiles.h"
#include "cfgpages/services/model/sendmail.h"
#include "cfgpages/services/model/services_files.h"

namespace cfgpages::services {
namespace {

constexpr const char* CONFIG_CAPTION = "Configuration Tool";

constexpr const char* CONFIG_QUESTION =
    "During the configuration process, you updated some fields that are required in the CONFIG.SYS file.\n\n"
    "Do you want these fields updated in the %c:\\CONFIG.SYS file for you?\n\n"
    "(NOTE:  If you decide not to save the changes, the required changes will be saved for you in the file "
    "%s\\TMP\\CONFIG.ADD)\n";

constexpr const char* CONFIG_ADD_NOTICE =
    "The required changes to the CONFIG.SYS file will be saved for you in the file\n\n%s\\TMP\\CONFIG.ADD\n\n"
    "If you want to manually add these changes at a later time, you can use this file as a reference.";

constexpr const char* LPD_PORTS_REFUSED =
    "The %d LPD printer ports could not be installed (error %d).\n\nThe LPD port settings that were there before "
    "have been kept.";

void readSlip(Owner& owner, slip_data& slip) {
    init_slip(slip);
    read_slip_cfg_file(systemInfo.etc_directory, slip);
    read_setup_file(owner, systemInfo.bin_directory, slip);
}

void readAutostart(start_data& start, ItemLines& lines) {
    trace("Allocation start info. \n");
    trace("Before call to read tcpstart.cmd. \n");
    read_tcpstart_file(systemInfo.bin_directory, start, lines);
    trace("After call to read tcpstart.cmd. \n");
}

void readServices(Owner& owner, services_data& services) {
    const std::string& etc = systemInfo.etc_directory;
    trace("After memory allocation. \n");
    init_services(services);
    init_services2(services);
    init_services3(services);
    init_services4(services);
    read_system_ini(services);
    read_tcpip_ini(services);
    read_trusers_file(etc, services);
    read_resolv_file(owner, etc, services);
    read_config_file(services);
    read_pinghost_file(etc, services);
    read_hosts_file(etc, services);
    read_rhosts_file(etc, services);
}

void readSnmp(snmp_data& snmp) {
    init_snmp(snmp);
    init_snmp2(snmp);
    read_snmptrap_file(systemInfo.etc_directory, snmp);
    read_mib2tbl_file(systemInfo.etc_directory, snmp);
    read_pwsrc_file(systemInfo.etc_directory, snmp);
}

// Runs writers one after the other until the user cancels one.
class WriteSequence {
public:
    explicit WriteSequence(Owner& owner) : owner_(owner) {}

    template <typename Writer, typename... Records>
    void write(bool changed, Writer writer, std::string_view directory, const Records&... records) {
        run(changed, [&] { result_ = writer(owner_, directory, records...); });
    }

    // For a step that has no way to be cancelled.
    void run(bool needed, const std::function<void()>& step) const {
        if (needed && result_ != SaveResult::Cancelled) step();
    }

    SaveResult result() const { return result_; }

private:
    Owner& owner_;
    SaveResult result_ = SaveResult::Saved;
};

SaveResult writeConfigVariables(Owner& owner, std::string_view baseDirectory, const ConfigValues& values) {
    const std::string base(baseDirectory);
    const std::string question = kernel::format(CONFIG_QUESTION, systemInfo.chBootDrive, base);
    if (owner.confirms({question, CONFIG_CAPTION, Buttons::YesNo, Icon::Question})) {
        return write_config_file(owner, values);
    }
    owner.show({kernel::format(CONFIG_ADD_NOTICE, base), CONFIG_CAPTION});
    return write_temp_config_file(owner, base, values);
}

// The write goes on after a refusal: the ports the user had are still there.
void installLpdPortsOrSay(Owner& owner, std::string_view baseDirectory, int count) {
    const int result = InstallLpdPorts(baseDirectory, count);
    if (result == 0) return;
    owner.show({kernel::format(LPD_PORTS_REFUSED, count, result), "Save Configuration Data", Buttons::Ok, Icon::Error});
}

}  // namespace

void get_general_info(Owner& desktop) {
    gatherSystemInfo(desktop, "CALDERIN", "telnet.exe");
    systemInfo.tavrow_installed = findKit("tavrow.exe").has_value();
    systemInfo.nfs_installed = findKit("nfsd.exe").has_value();
    systemInfo.seravin_installed = findKit("seravin.exe").has_value();
}

void cfg_init_tcpip_data(Owner& owner) {
    trace("\n********** INIT AND READ CALDERIN **********\n");
    if (tcp_data) {
        trace("free tcpip data \n");
        free_tcpip_data();
    }
    tcp_data = std::make_unique<tcpip_data>();
    readSlip(owner, tcp_data->slip);
    tcp_data->slipAsRead = tcp_data->slip;
    readAutostart(tcp_data->start, tcp_data->startLines);
    tcp_data->startAsRead = tcp_data->start;
    tcp_data->tftpd_path_as_read = tcp_data->start.tftpd.parameters;
    readServices(owner, tcp_data->services);
    readSnmp(tcp_data->snmp);
    tcp_data->servicesAsRead = tcp_data->services;
    tcp_data->snmpAsRead = tcp_data->snmp;
    init_dbcs(tcp_data->dbcs);
    read_dbcs_cfg_file(systemInfo.etc_directory, tcp_data->dbcs);
    tcp_data->dbcsAsRead = tcp_data->dbcs;
}

void free_tcpip_data() {
    tcp_data.reset();
}

SaveResult cfg_write_tcpip_data(Owner& owner, std::string_view baseDirectory) {
    trace("\n********** WRITE DATA CALDERIN DLL **********\n");
    const std::string& etc = systemInfo.etc_directory;
    const std::string& bin = systemInfo.bin_directory;
    const services_data& services = tcp_data->services;
    const snmp_data& snmp = tcp_data->snmp;
    const slip_data& slip = tcp_data->slip;

    settle_host_name(owner, tcp_data->services, tcp_data->servicesAsRead);
    WriteSequence files(owner);
    const services_data& servicesAsRead = tcp_data->servicesAsRead;
    const snmp_data& snmpAsRead = tcp_data->snmpAsRead;
    files.write(services.pingHosts.changed, write_pinghost_file, etc, services, servicesAsRead);
    files.write(services.hosts.changed, write_hosts_file, etc, services, servicesAsRead);
    files.write(services.remoteHosts.changed, write_rhosts_file, etc, services, servicesAsRead);
    files.write(snmp.trap_changed, write_trap_file, etc, snmp, snmpAsRead);
    files.write(snmp.mib_changed, write_mib_file, etc, snmp, snmpAsRead);
    files.write(snmp.community_changed, write_pwsrc_file, etc, snmp, snmpAsRead);
    files.write(tcp_data->start_changed, write_tcpstart_file, bin, tcp_data->start, tcp_data->startAsRead,
                tcp_data->startLines);
    files.write(services.ftpUsers.changed, write_trusers_file, etc, services, servicesAsRead);
    files.write(services.nameServers.changed || services.domain.changed, write_resolv_file, etc, services,
                servicesAsRead);
    files.run(true, [&] { inst_update_sendmail_cf(owner, etc); });
    files.write(services.hostName.changed || services.domain.changed, write_sendmail_cf_file, etc, services);
    files.run(services.hostName.changed, [&] { cfg_update_seravinini(baseDirectory, services.hostName.value); });
    files.write(slip.slip_cfg_changed || slip.setup_cmd_changed, write_slip_cfg_file, etc, slip, tcp_data->slipAsRead);
    files.write(slip.setup_cmd_changed, write_setup_file, bin, slip, tcp_data->slipAsRead);
    files.write(tcp_data->dbcs.changed, write_dbcs_cfg_file, etc, tcp_data->dbcs, tcp_data->dbcsAsRead);
    files.run(services.lpdPortCount.changed,
              [&] { installLpdPortsOrSay(owner, baseDirectory, services.lpdPortCount.value); });
    files.run(services.codePage.changed, [&] { write_tcpip_ini(services); });
    const std::string& tftpPath = tcp_data->start.tftpd.parameters;
    const ConfigValues config{services, servicesAsRead, {tftpPath, tftpPath != tcp_data->tftpd_path_as_read}};
    files.write(configVariablesChanged(config), writeConfigVariables, baseDirectory, config);
    return files.result();
}

}  // namespace cfgpages::services
