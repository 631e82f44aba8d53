// The first byte picks a configuration file and the rest is its content; both libraries then read and rewrite it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/stack/stack_data.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"

namespace {

using namespace cfgpages;

constexpr const char* FILES[] = {
    "CONFIG.SYS",         "TCPIP\\BIN\\SETUP.CMD", "TCPIP\\BIN\\TCPSTART.CMD", "TCPIP\\ETC\\INETD.LST",
    "TCPIP\\ETC\\HOSTS",  "TCPIP\\ETC\\RHOSTS",    "TCPIP\\ETC\\PINGHOST.LST", "TCPIP\\ETC\\TRUSERS",
    "TCPIP\\ETC\\RESOLV", "TCPIP\\ETC\\SLIP.CFG",  "TCPIP\\ETC\\DBCSCONV.INI", "TCPIP\\ETC\\SNMPTRAP.DST",
    "TCPIP\\ETC\\PW.SRC", "TCPIP\\ETC\\MIB2.TBL",  "TCPIP\\ETC\\SENDMAIL.CF",
};

// Says Yes to the CONFIG.SYS update and No to every retry.
struct User : Owner {
    Answer show(const Box& box) override { return box.icon == Icon::Question ? Answer::Yes : Answer::No; }
};

class Drive {
public:
    Drive() {
        if (!mkdtemp(root_.data())) std::abort();
        kernel::setEnvironment("PELORIN_ROOT", root_);
        kernel::setEnvironment("ETC", std::nullopt);
    }
    ~Drive() { std::filesystem::remove_all(root_); }

    void holdOnly(std::string_view file, std::string_view content) const {
        for (const auto& entry : std::filesystem::directory_iterator(root_)) std::filesystem::remove_all(entry);
        const bool laidOut = kernel::makeDirectories("C:\\TCPIP\\BIN") && kernel::makeDirectories("C:\\TCPIP\\ETC") &&
                             kernel::appendFile("C:\\TCPIP\\BIN\\telnet.exe", "") &&
                             kernel::appendFile(kernel::joinPath("C:\\", file), content);
        if (!laidOut) std::abort();
    }

private:
    std::string root_ = std::filesystem::temp_directory_path() / "cfgpages-XXXXXX";
};

void markChanged(services::tcpip_data& data) {
    services::services_data& services = data.services;
    services.ftpUsers.changed = services.nameServers.changed = services.pingHosts.changed = true;
    services.hosts.changed = services.remoteHosts.changed = services.hostName.changed = true;
    services.lpdPortCount.changed = false;
    data.snmp.trap_changed = data.snmp.mib_changed = data.snmp.community_changed = true;
    data.slip.setup_cmd_changed = data.dbcs.changed = data.start_changed = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Drive drive;
    if (size == 0) return 0;
    drive.holdOnly(FILES[data[0] % std::size(FILES)], {reinterpret_cast<const char*>(data) + 1, size - 1});

    User user;
    services::get_general_info(user);
    services::cfg_init_tcpip_data(user);
    stack::cfg_init_tcpip_data(user);
    markChanged(*services::tcp_data);
    stack::tcp_data->routing_changed = true;
    stack::cfg_write_tcpip_data(user);
    services::cfg_write_tcpip_data(user, "C:\\TCPIP");
    return 0;
}
