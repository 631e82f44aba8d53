#include "cfgpages/stack/route_dialogs.h"

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/pages/library.h"
#include "cfgpages/stack/pages.h"
#include "platform/kernel/lookup.h"

namespace cfgpages::stack {
namespace {

constexpr const char* ROUTE_CAPTION = "Edit/Change Route";

struct TypeWord {
    RouteType type;
    std::string_view word;
    RouteType next;  // for the space bar
};

constexpr TypeWord TYPE_WORDS[] = {
    {RouteType::Net, "Net", RouteType::Subnet},
    {RouteType::Subnet, "Subnet", RouteType::Host},
    {RouteType::Host, "Host", RouteType::Default},
    {RouteType::Default, "Default", RouteType::Net},
};

RouteType typeAfter(RouteType type) {
    const auto* entry = kernel::findEntry(TYPE_WORDS, type, &TypeWord::type);
    return entry ? entry->next : RouteType::Net;
}

ui::Reply type_field_proc(ui::Window field, ui::Message& message, const ui::WindowProc& prevWindowProc) {
    const char key = typedCharacter(message);
    if (key == 0) return prevWindowProc(field, message);
    const RouteType type = key == ' ' ? typeAfter(routeTypeOf(field.text())) : routeTypeOf({&key, 1});
    if (type != RouteType::None) {
        enterWord(field, routeTypeWord(type));
    } else {
        warn(field,
             "Entry must be \"D\" (Default),\n\"N\" (Net), \"S\" (Subnet), \"H\" (Host),\nor <Space> to select next "
             "type.",
             "Route Type Entry ERROR");
    }
    return true;
}

void showRoute(ui::Window dialog, route_entry route) {
    if (route.type == RouteType::None) route = {.type = RouteType::Net, .metric = DEFAULT_ROUTE_METRIC};
    center_dialog_box(dialog);
    dialog.item(IDC_ROUTE_TYPE).setText(routeTypeWord(route.type));
    showText(dialog, IDC_ROUTE_DESTINATION, route.destination, MAX_ADDRESS_LENGTH, check_address_field_proc);
    showText(dialog, IDC_ROUTE_ROUTER, route.router, MAX_ADDRESS_LENGTH, check_address_field_proc);
    showText(dialog, IDC_ROUTE_METRIC, route.metric, MAX_METRIC_LENGTH, check_number_field_proc);
}

// Nothing, after a box, when a required field is empty.
std::optional<route_entry> enteredRoute(ui::Window dialog) {
    route_entry route{routeTypeOf(dialog.item(IDC_ROUTE_TYPE).text()), dialog.item(IDC_ROUTE_DESTINATION).text(),
                      dialog.item(IDC_ROUTE_ROUTER).text(), dialog.item(IDC_ROUTE_METRIC).text()};
    const auto missing = [dialog](ui::Id field, const char* text) {
        refuse(dialog, field, text, ROUTE_CAPTION);
        return std::nullopt;
    };
    if (route.type == RouteType::None) {
        return missing(IDC_ROUTE_TYPE,
                       "The ROUTE TYPE field is required and must be entered to retain the route statement.");
    }
    if (route.destination.empty() && route.type != RouteType::Default) {
        return missing(IDC_ROUTE_DESTINATION,
                       "The ROUTE DESTINATION field is required for route types of Net, Subnet, and Host.");
    }
    if (route.router.empty()) {
        return missing(IDC_ROUTE_ROUTER,
                       "The ROUTER field is required and must be entered to retain the route statement.");
    }
    if (route.metric.empty()) {
        warn(dialog, "The ROUTE METRIC field is required and is being set to a default of 1.", ROUTE_CAPTION);
        route.metric = DEFAULT_ROUTE_METRIC;
    }
    return route;
}

bool isCommand(const ui::Message& message, ui::Id id) {
    return message.id == ui::WM_COMMAND && message.get(ui::WM_COMMAND).id == id;
}

ui::Reply cfg_routing_edit_proc(RouteExchange& exchange, ui::Window dialog, ui::Message& message) {
    if (const auto reply = handleHelp(dialog, message)) return *reply;
    if (message.id == ui::WM_INITDLG) {
        subclassWordField(dialog.item(IDC_ROUTE_TYPE), type_field_proc);
        showRoute(dialog, exchange.working_route);
    } else if (message.id == ui::WM_CONTROL) {
        exchange.changesPage |= noticeEdit(dialog, message.get(ui::WM_CONTROL).notice);
    } else if (isCommand(message, IDC_CONFIRM)) {
        const std::optional<route_entry> route = enteredRoute(dialog);
        if (!route) return 0;
        exchange.working_route = *route;
    }
    return ui::defaultProc(dialog, message);
}

ui::Reply cfg_routing_delete_proc(RouteExchange& exchange, ui::Window dialog, ui::Message& message) {
    if (const auto reply = handleHelp(dialog, message)) return *reply;
    if (message.id == ui::WM_INITDLG) {
        showRoute(dialog, exchange.working_route);
    } else if (isCommand(message, IDC_CONFIRM)) {
        exchange.changesPage = true;
        if (!confirm(dialog, "Do you really want to DELETE this route statement?", "DELETE Route")) {
            exchange.working_route.type = RouteType::None;
        }
    }
    return ui::defaultProc(dialog, message);
}

struct RouteDialog {
    ui::Id id;
    const char* title;
    const char* confirmText;
};

constexpr RouteDialog ROUTE_DIALOGS[] = {
    {IDD_ROUTE_BEFORE, "Route Entry - Insert Before", "~Insert"},
    {IDD_ROUTE_AFTER, "Route Entry - Insert After", "~Insert"},
    {IDD_ROUTE_EDIT, "Route Entry - Edit", "~Edit"},
    {IDD_ROUTE_DELETE, "Route Entry - Delete", "De~lete"},
};

ui::Item routeDialogLayout(ui::Id id, const RouteDialog& kind) {
    using namespace ui::layout;
    const ui::Style style = id == IDD_ROUTE_DELETE ? ui::Style::ReadOnly : ui::Style::None;
    const auto field = [style](ui::Id control) { return entry(control).chars(MAX_ADDRESS_LENGTH).with(style); };
    return entryDialogLayout(library.dbcs_display ? id + DBCS_DIALOG_OFFSET : id, kind.title, kind.confirmText,
                             {grid(3, {label("Route Type"), field(IDC_ROUTE_TYPE), label("(Default/Net/Subnet/Host)"),
                                       label("Route Destination"), field(IDC_ROUTE_DESTINATION), gap(), label("Router"),
                                       field(IDC_ROUTE_ROUTER), gap(), label("Metric Count"), field(IDC_ROUTE_METRIC),
                                       label("(<# of Hops to Destination>)")})});
}

}  // namespace

RouteExchange runRouteDialog(ui::Window page, ui::Id dialog, route_entry route) {
    // An id of no route dialog changes nothing, as Cancel does.
    const RouteDialog* kind = kernel::findEntry(ROUTE_DIALOGS, dialog, &RouteDialog::id);
    if (!kind) return {};
    RouteExchange exchange{std::move(route)};
    const auto procedure = dialog == IDD_ROUTE_DELETE ? cfg_routing_delete_proc : cfg_routing_edit_proc;
    const ui::Reply result =
        ui::runDialog(page, routeDialogLayout(dialog, *kind), std::bind_front(procedure, std::ref(exchange)));
    return result == IDC_CONFIRM ? exchange : RouteExchange();
}

std::string_view routeTypeWord(RouteType type) {
    const auto* entry = kernel::findEntry(TYPE_WORDS, type, &TypeWord::type);
    return entry ? entry->word : "";
}

RouteType routeTypeOf(std::string_view text) {
    for (const TypeWord& entry : TYPE_WORDS) {
        if (kernel::startsWithIgnoreCase(text, entry.word.substr(0, 1))) return entry.type;
    }
    return RouteType::None;
}

}  // namespace cfgpages::stack
