// The stack library's pages: one for each LAN adapter, and one for the routing table.
#pragma once

#include "cfgpages/common/pages/page.h"

namespace cfgpages::stack {

// The adapter page, 1 to 8, that is being created or was last turned to.
inline int current_parameters_screen = 1;

// A control's id is its page's base plus one of these.
inline constexpr ui::Id CONTROL_BASES[] = {500, 100, 200, 300, 400, 800, 600, 700};
enum InterfaceControl : ui::Id {
    ENABLE_BOX = 0,
    ADDRESS_FIELD,
    NETMASK_FIELD,
    BROADCAST_FIELD,
    DESTINATION_FIELD,
    METRIC_FIELD,
    MTU_FIELD,
    FIRST_OPTION_BOX = 10,
    FIRST_OPTION_SIGN = 20,
};

enum : ui::Id {
    IDC_ROUTES = 372,
    IDD_ROUTE_BEFORE = 373,
    IDD_ROUTE_AFTER,
    IDD_ROUTE_EDIT,
    IDD_ROUTE_DELETE,
    IDC_ROUTE_TYPE = 394,
    IDC_ROUTE_DESTINATION,
    IDC_ROUTE_ROUTER,
    IDC_ROUTE_METRIC,
};

// Added to the id of a route dialog in the double-byte sets.
inline constexpr ui::Id DBCS_DIALOG_OFFSET = 4;

ui::Reply cfg_parameters_proc(ui::Window page, ui::Message& message);
ui::Item interfaceLayout(ui::Id id, int number);

ui::Reply cfg_routing_proc(ui::Window page, ui::Message& message);
ui::Item routingLayout(ui::Id id, int number);

}  // namespace cfgpages::stack
