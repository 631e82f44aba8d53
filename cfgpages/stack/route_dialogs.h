// The dialogs in which one route is inserted, edited or deleted.
#pragma once

#include "cfgpages/stack/stack_data.h"
#include "platform/window/window.h"

namespace cfgpages::stack {

struct RouteExchange {
    route_entry working_route;  // without a type there is nothing to apply
    bool changesPage = false;
};

// `dialog` is one of the IDD_ROUTE_ ids.
RouteExchange runRouteDialog(ui::Window page, ui::Id dialog, route_entry route);

// "Net", "Subnet", "Host" or "Default"; and the type whose word begins like `text`, in either case.
std::string_view routeTypeWord(RouteType type);
RouteType routeTypeOf(std::string_view text);

}  // namespace cfgpages::stack
