// Calderin: the notebook pages for autostart, SLIP, the services, SNMP and double-byte code conversion.
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "cfgpages/services/pages/pages.h"

namespace cfgpages::services {
namespace {

// clang-format off
enum : help::Panel {
    HELP_AUTOSTART = 200,
    HELP_SLIP = 210,
    HELP_SERVICES_1 = 220, HELP_FTP_USER, HELP_NAMESERVER,
    HELP_SERVICES_2 = 230, HELP_PINGHOST,
    HELP_SERVICES_3 = 240, HELP_HOST, HELP_RHOST,
    HELP_SNMP_1 = 250, HELP_MIB,
    HELP_SNMP_2 = 260, HELP_TRAP, HELP_PWSRC,
    HELP_DBCS = 270,
};
// clang-format on

constexpr PageRow PAGES[] = {
    {"~Autostart", cfg_start_proc, autostartLayout, HELP_AUTOSTART, {64, 768, 848, 864}, &current_start_screen, 1},
    {nullptr, cfg_start_proc, autostartLayout, HELP_AUTOSTART, {65, 769, 849, 865}, &current_start_screen, 2},
    {nullptr, cfg_start_proc, autostartLayout, HELP_AUTOSTART, {68, 770, 850, 866}, &current_start_screen, 3},
    {nullptr, cfg_start_proc, autostartLayout, HELP_AUTOSTART, {69, 771, 851, 867}, &current_start_screen, 4},
    {"SLI~P", cfg_slip_proc, slipLayout, HELP_SLIP, {112, 772, 852, 868}},
    {"~Services", cfg_services_proc, services1Layout, HELP_SERVICES_1, {144, 773, 853, 869}},
    {nullptr, cfg_services2_proc, services2Layout, HELP_SERVICES_2, {528, 774, 854, 870}},
    {nullptr, cfg_services3_proc, services3Layout, HELP_SERVICES_3, {544, 775, 855, 871}},
    {.tab = "SN~MP",
     .procedure = cfg_services4_proc,
     .layout = snmp1Layout,
     .help = HELP_SNMP_1,
     .ids = {550, 776, 856, 872},
     .highResolutionId = 557},
    {nullptr, cfg_services5_proc, snmp2Layout, HELP_SNMP_2, {551, 777, 857, 873}},
    {"~DBCS", cfg_dbcs_proc, dbcsLayout, HELP_DBCS, {NO_PAGE, NO_PAGE, 20562, 20563}},
};

constexpr help::WindowHelp ENTRY_DIALOG_HELP[] = {
    {IDD_FTP_USER_ADD, HELP_FTP_USER},
    {IDD_FTP_USER_EDIT, HELP_FTP_USER},
    {IDD_NAMESERVER_ADD, HELP_NAMESERVER},
    {IDD_NAMESERVER_EDIT, HELP_NAMESERVER},
    {IDD_NAMESERVER_ADD_DBCS, HELP_NAMESERVER},
    {IDD_NAMESERVER_EDIT_DBCS, HELP_NAMESERVER},
    {IDD_PINGHOST_ADD, HELP_PINGHOST},
    {IDD_PINGHOST_EDIT, HELP_PINGHOST},
    {IDD_HOST_ADD, HELP_HOST},
    {IDD_HOST_EDIT, HELP_HOST},
    {IDD_RHOST_ADD, HELP_RHOST},
    {IDD_RHOST_EDIT, HELP_RHOST},
    {IDD_MIB_ADD, HELP_MIB},
    {IDD_MIB_EDIT, HELP_MIB},
    {IDD_TRAP_ADD, HELP_TRAP},
    {IDD_TRAP_EDIT, HELP_TRAP},
    {IDD_TRAP_ADD_DBCS, HELP_TRAP},
    {IDD_TRAP_EDIT_DBCS, HELP_TRAP},
    {IDD_PWSRC_ADD, HELP_PWSRC},
    {IDD_PWSRC_EDIT, HELP_PWSRC},
};

void readConfiguration(Owner& desktop) {
    get_general_info(desktop);
    cfg_init_tcpip_data(desktop);
}

// Every page has retained its edits by the time the last one goes.
void writeConfiguration() {
    if (library.discard) return;
    trace("Write apps changes to files. \n");
    WindowOwner desktop;
    if (cfg_write_tcpip_data(desktop, systemInfo.base_directory) == SaveResult::Cancelled) {
        library.returnAfterCancelledWrite();
    }
}

constexpr LibrarySpec CalderinPages{"CALDERIN", PAGES, ENTRY_DIALOG_HELP, readConfiguration, writeConfiguration};

}  // namespace

extern "C" std::uint32_t CALDERINPAGES(std::uint32_t previousId, const char** tab, notebook::DialogProc* procedure,
                                       char** helpList, std::uint8_t debugFlag) {
    return nextPage(CalderinPages, previousId, tab, procedure, helpList, debugFlag != 0);
}

}  // namespace cfgpages::services
