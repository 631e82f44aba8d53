#include "cfgpages/stack/stack_data.h"

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/stack/setup_file.h"
#include "platform/kernel/file.h"

namespace cfgpages::stack {
namespace {

// The mail transport expects these. They usually exist already, so a failure is not reported.
void createMailDirectories() {
    for (const char* name : {"MQUEUE", "MAIL"}) {
        const std::string path = joinPath(systemInfo.etc_directory, name);
        (void)kernel::makeDirectory(path);
        tracef("Create %s directory at %s.\n", name, "mkdir " + path);
    }
}

}  // namespace

void get_general_info(Owner& desktop) {
    gatherSystemInfo(desktop, "DURNOLK", "inet.sys");
}

void cfg_init_tcpip_data(Owner& owner) {
    trace("\n********** INIT AND READ DURNOLK **********\n");
    createMailDirectories();
    tcp_data = std::make_unique<stack_data>();
    read_setup_file(owner, systemInfo.bin_directory, *tcp_data);
}

SaveResult cfg_write_tcpip_data(Owner& owner) {
    trace("\n********** WRITE DATA FOR DURNOLK DLL **********\n");
    if (!tcp_data->interfaces_changed && !tcp_data->routing_changed) return SaveResult::Saved;
    trace("Going to write out setup.cmd.\n");
    if (tcp_data->interfaces_changed) trace("Network parameters changed.\n");
    if (tcp_data->routing_changed) trace("Routing changed.\n");
    const SaveResult result = write_setup_file(owner, systemInfo.bin_directory, *tcp_data);
    if (result != SaveResult::Cancelled) trace("After write setup.cmd. \n");
    return result;
}

void init_parameters(interface_parameters& parameters) {
    parameters = {};
}

}  // namespace cfgpages::stack
