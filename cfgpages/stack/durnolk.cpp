// Durnolk: the notebook pages for network interfaces and routes.
#include "cfgpages/common/pages/library.h"
#include "cfgpages/stack/pages.h"
#include "cfgpages/stack/stack_data.h"

namespace cfgpages::stack {
namespace {

enum : help::Panel { HELP_INTERFACE = 100, HELP_ROUTING = 110, HELP_ROUTE_ENTRY, HELP_ROUTE_DELETE };

constexpr PageRow interfaceRow(int number, std::array<ui::Id, DIALOG_SET_COUNT> ids) {
    const char* tab = number == 1 ? "~Network" : nullptr;
    return {tab, cfg_parameters_proc, interfaceLayout, HELP_INTERFACE, ids, &current_parameters_screen, number};
}

constexpr PageRow PAGES[] = {
    interfaceRow(1, {48, 384, 400, 409}),
    interfaceRow(2, {49, 385, 401, 512}),
    interfaceRow(3, {50, 386, 402, 513}),
    interfaceRow(4, {51, 387, 403, 514}),
    interfaceRow(5, {52, 388, 404, 515}),
    interfaceRow(6, {53, 389, 405, 516}),
    interfaceRow(7, {54, 390, 406, 517}),
    interfaceRow(8, {55, 391, 407, 518}),
    {.tab = "~Routing",
     .procedure = cfg_routing_proc,
     .layout = routingLayout,
     .help = HELP_ROUTING,
     .ids = {368, 392, 408, 519},
     .highResolutionId = 369,
     .otherAdapterId = 370},
};

constexpr help::WindowHelp ENTRY_DIALOG_HELP[] = {
    {IDD_ROUTE_BEFORE, HELP_ROUTE_ENTRY},  {IDD_ROUTE_BEFORE + DBCS_DIALOG_OFFSET, HELP_ROUTE_ENTRY},
    {IDD_ROUTE_AFTER, HELP_ROUTE_ENTRY},   {IDD_ROUTE_AFTER + DBCS_DIALOG_OFFSET, HELP_ROUTE_ENTRY},
    {IDD_ROUTE_EDIT, HELP_ROUTE_ENTRY},    {IDD_ROUTE_EDIT + DBCS_DIALOG_OFFSET, HELP_ROUTE_ENTRY},
    {IDD_ROUTE_DELETE, HELP_ROUTE_DELETE}, {IDD_ROUTE_DELETE + DBCS_DIALOG_OFFSET, HELP_ROUTE_DELETE},
};

void readConfiguration(Owner& desktop) {
    get_general_info(desktop);
    cfg_init_tcpip_data(desktop);
}

constexpr LibrarySpec DurnolkPages{"DURNOLK", PAGES, ENTRY_DIALOG_HELP, readConfiguration, nullptr};

}  // namespace

extern "C" std::uint32_t DURNOLKPAGES(std::uint32_t previousId, const char** tab, notebook::DialogProc* procedure,
                                      char** helpList, std::uint8_t debugFlag) {
    return nextPage(DurnolkPages, previousId, tab, procedure, helpList, debugFlag != 0);
}

}  // namespace cfgpages::stack
