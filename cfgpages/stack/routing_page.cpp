// The list box is this page's working copy: one formatted line for each route.
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/stack/pages.h"
#include "cfgpages/stack/route_dialogs.h"
#include "platform/kernel/machine.h"

namespace cfgpages::stack {
namespace {

constexpr const char* PLACEHOLDER = "<NO ENTRIES IN THE ROUTING TABLE>";
constexpr const char* LIST_FONT = "8.Courier";
constexpr int LIST_WIDTH = 70;

const char* columnFormat() {
    if (library.iaa_display) return "%-39s%-57s%-50s%s";
    const bool wide =
        systemInfo.AdapterType == kernel::ADAPTER_HIGH_RESOLUTION && systemInfo.hasHighResolutionDisplay();
    return wide ? "%-20s%-17s%-19s%-2s" : "%-13s%-18s%-18s%-2s";
}

std::string build_route_line(const route_entry& route) {
    return kernel::format(columnFormat(), kernel::toUpper(routeTypeWord(route.type)),
                          route.type == RouteType::Default ? " " : route.destination, route.router, route.metric);
}

route_entry parseRouteLine(std::string_view line) {
    const std::string words = normalize_line(line);
    LineScanner scanner(words);
    route_entry route{routeTypeOf(scanner.takeField()), scanner.takeField(), scanner.takeField(), scanner.takeField()};
    if (route.metric.empty()) return {route.type, "", route.destination, route.router};
    return route;
}

std::vector<route_entry> listedRoutes(ui::Window page) {
    std::vector<route_entry> routes;
    for (const std::string& line : ui::List(page, IDC_ROUTES).items()) {
        if (line != PLACEHOLDER) routes.push_back(parseRouteLine(line));
    }
    return routes;
}

void cfg_routing_init_proc(ui::Window page, const std::vector<route_entry>& routes, int selection = 0) {
    const ui::List list(page, IDC_ROUTES);
    list.clear();
    for (const route_entry& route : routes) list.append(build_route_line(route));
    if (routes.empty()) list.append(PLACEHOLDER);
    page.item(IDC_EDIT).enable(!routes.empty());
    page.item(IDC_DELETE).enable(!routes.empty());
    list.select(std::min(selection, list.count() - 1));
}

void cfg_routing_retain_proc(ui::Window page, stack_data& stack) {
    stack.routes = listedRoutes(page);
    stack.routing_changed = true;
}

class RoutingPage final : public Page {
public:
    RoutingPage()
        : Page({.destroyTrace = "********** ROUTING WM_DESTROY **********\n",
                .retainTrace = "Save changes from routing page. \n",
                .undoCaption = "Configure Routing Information UNDO"}) {}

private:
    void loadFromModel(ui::Window) override { source_ = tcp_data->routes; }

    // Retaining first lets Undo bring the listed routes back.
    void loadDefaults(ui::Window page) override {
        retain(page);
        source_.clear();
    }

    void fill(ui::Window page) override { cfg_routing_init_proc(page, source_); }
    void retain(ui::Window page) override { cfg_routing_retain_proc(page, *tcp_data); }

    void onCommand(ui::Window page, ui::Id id) override {
        const int selection = std::max(ui::List(page, IDC_ROUTES).selection(), 0);
        switch (id) {
            case IDC_INSERT_BEFORE: insert(page, IDD_ROUTE_BEFORE, selection); break;
            case IDC_ADD: insert(page, IDD_ROUTE_AFTER, selection + 1); break;
            case IDC_EDIT: change(page, IDD_ROUTE_EDIT, selection); break;
            case IDC_DELETE: change(page, IDD_ROUTE_DELETE, selection); break;
        }
    }

    std::optional<route_entry> ask(ui::Window page, ui::Id dialog, const route_entry& route) {
        const RouteExchange exchange = runRouteDialog(page, dialog, route);
        if (exchange.changesPage) markChanged(page);
        if (exchange.working_route.type == RouteType::None) return std::nullopt;
        return exchange.working_route;
    }

    void insert(ui::Window page, ui::Id dialog, int position) {
        const std::optional<route_entry> route = ask(page, dialog, {});
        if (!route) return;
        std::vector<route_entry> routes = listedRoutes(page);
        routes.insert(routes.empty() ? routes.end() : routes.begin() + position, *route);
        cfg_routing_init_proc(page, routes, position);
    }

    void change(ui::Window page, ui::Id dialog, int position) {
        std::vector<route_entry> routes = listedRoutes(page);
        if (routes.empty()) return;
        const std::optional<route_entry> route = ask(page, dialog, routes[position]);
        if (!route) return;
        routes[position] = *route;
        if (dialog == IDD_ROUTE_DELETE) routes.erase(routes.begin() + position);
        cfg_routing_init_proc(page, routes, position);
    }

    std::vector<route_entry> source_;
};

}  // namespace

ui::Reply cfg_routing_proc(ui::Window page, ui::Message& message) {
    return library.page<RoutingPage>().handle(page, message);
}

ui::Item routingLayout(ui::Id id, int) {
    using namespace ui::layout;
    const std::string headings = kernel::format(columnFormat(), "Route Type", "Destination", "Router", "Metric");
    const std::string hints = kernel::format(columnFormat(), "(Default/Net/Subnet/Host)", "", "", "");
    const std::size_t metricColumn = headings.find("Metric");
    return pageLayout(
        id, "Configure Routing Information", "Configure   Routing   Information", "",
        {label(headings + '\n' + hints.substr(0, metricColumn) + "(<# of Hops to Destination>)").font(LIST_FONT),
         list(IDC_ROUTES).chars(LIST_WIDTH).font(LIST_FONT).with(ui::Style::Grow),
         // In a row of their own: beside the page's buttons they would make the notebook too wide for 640 pels.
         row({button(IDC_INSERT_BEFORE, "Insert ~Before"), button(IDC_ADD, "Insert ~After"), button(IDC_EDIT, "~Edit"),
              button(IDC_DELETE, "De~lete"), stretch()})});
}

}  // namespace cfgpages::stack
