#include "cfgpages/stack/setup_file.h"

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/trace.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace cfgpages::stack {
namespace {

constexpr std::string_view VALUE_KEYWORDS[] = {"netmask", "broadcast", "metric", "mtu"};

struct RouteWord {
    const char* word;
    RouteType type;
};

// The first word found in a line decides, so "subnet" must come before "net".
constexpr RouteWord ROUTE_WORDS[] = {
    {"default", RouteType::Default}, {"subnet", RouteType::Subnet}, {"net", RouteType::Net}, {"host", RouteType::Host}};

// The digits of the next word.
std::string takeNumber(LineScanner& scanner, std::size_t maxLength) {
    std::string digits = scanner.takeWord();
    std::erase_if(digits, [](char character) { return !kernel::isDigit(character); });
    return digits.substr(0, maxLength);
}

// A cursor at the number behind the keyword, if the line has both.
std::optional<LineScanner> valueOf(std::string_view line, std::string_view keyword) {
    const std::size_t position = line.find(keyword);
    if (position == std::string_view::npos) return std::nullopt;
    LineScanner scanner(line.substr(position + keyword.size()));
    scanner.skipBlanks();
    return scanner.atDigit() ? std::optional(scanner) : std::nullopt;
}

// Only these words can be addresses: "802.3" and the values of options look much like them.
std::string_view beforeFirstOption(std::string_view arguments) {
    std::size_t end = arguments.size();
    for (const std::string_view keyword : VALUE_KEYWORDS) end = std::min(end, arguments.find(keyword));
    for (const InterfaceOption& option : INTERFACE_OPTIONS) end = std::min(end, arguments.find(option.keyword));
    return arguments.substr(0, end);
}

void get_addresses(Owner& owner, std::string_view arguments, interface_parameters& parameters) {
    LineScanner scanner(beforeFirstOption(arguments));
    if (contains(scanner.takeUntil(DIGITS), "m") || scanner.atEnd()) return;
    parameters.ip_address = get_ip_address(owner, scanner, "IFCONFIG");
    scanner.skipBlanks();
    if (scanner.atDigit()) parameters.destination = get_ip_address(owner, scanner, "IFCONFIG");
}

// `arguments` begins with the blank behind the adapter's name.
void get_parameters(Owner& owner, std::string_view arguments, interface_parameters& parameters) {
    for (const InterfaceOption& option : INTERFACE_OPTIONS) {
        const std::size_t position = arguments.find(option.keyword);
        if (position != std::string_view::npos) parameters.*option.flag = arguments[position - 1] != ' ';
    }
    if (auto value = valueOf(arguments, "metric")) parameters.metric = takeNumber(*value, MAX_METRIC_LENGTH);
    if (auto value = valueOf(arguments, "mtu")) parameters.mtu = takeNumber(*value, MAX_MTU_LENGTH);
    if (auto value = valueOf(arguments, "netmask")) {
        parameters.netmask = get_ip_address(owner, *value, "IFCONFIG NETMASK");
    }
    if (auto value = valueOf(arguments, "broadcast")) {
        parameters.broadcast = get_ip_address(owner, *value, "IFCONFIG BROADCAST");
    }
}

// `line` stands behind "ifconfig lan". A disabled statement still supplies the adapter's settings.
void readInterface(Owner& owner, LineScanner& line, bool disabled, stack_data& stack) {
    if (!line.atDigit()) return;
    const auto adapter = static_cast<std::size_t>(line.rest().front() - '0');
    if (adapter >= ADAPTER_COUNT) return;
    interface_parameters& parameters = stack.interfaces[adapter];
    if (!disabled) parameters.enabled = true;
    line.skip();
    if (!line.rest().starts_with(' ')) return;
    get_addresses(owner, line.rest(), parameters);
    get_parameters(owner, line.rest(), parameters);
}

void get_route(Owner& owner, std::string_view text, std::vector<route_entry>& routes) {
    const auto* kind =
        std::ranges::find_if(ROUTE_WORDS, [&](const RouteWord& one) { return contains(text, one.word); });
    LineScanner line(text);
    if (kind == std::end(ROUTE_WORDS) || !line.skipToDigit()) return;

    const std::string first = get_ip_address(owner, line, "ROUTE");
    line.skipBlanks();
    const std::string second = get_ip_address(owner, line, "ROUTE");
    line.skipToDigit();
    const std::string metric = takeNumber(line, MAX_METRIC_LENGTH);

    if (!metric.empty() || contains(second, ".")) {
        appendUnique(routes, {kind->type, first, second, metric.empty() ? DEFAULT_ROUTE_METRIC : metric});
    } else {
        appendUnique(routes, {kind->type, "", first,
                              second.empty() ? DEFAULT_ROUTE_METRIC : second.substr(0, MAX_METRIC_LENGTH)});
    }
}

void readStatement(Owner& owner, const Statement& statement, stack_data& stack) {
    LineScanner line(statement.text);
    if (line.accept("ifconfig lan")) {
        readInterface(owner, line, statement.disabled, stack);
    } else if (!statement.disabled && line.accept("route add ")) {
        get_route(owner, line.rest(), stack.routes);
    } else if (!statement.disabled && line.accept("ifconfig lo")) {
        line.skip();
        line.skipBlanks();
        stack.loopback = true;
        stack.loopback_address = get_ip_address(owner, line, "IFCONFIG");
    } else {
        readSlipStatement(owner, statement, stack.slip);
    }
}

std::string put_ifconfig_statement(std::size_t adapter, const interface_parameters& parameters) {
    std::string text;
    const auto putValue = [&](std::string_view keyword, const std::string& value, std::string_view implied = {}) {
        if (!value.empty() && value != implied) text.append(keyword).append(value);
    };
    if (!parameters.enabled) text += REM;
    text += kernel::format("ifconfig lan%1d %s", static_cast<int>(adapter), parameters.ip_address);
    putValue(" ", parameters.destination);
    putValue(" netmask ", parameters.netmask);
    putValue(" broadcast ", parameters.broadcast);
    putValue(" metric ", parameters.metric, DEFAULT_INTERFACE_METRIC);
    putValue(" mtu ", parameters.mtu, DEFAULT_MTU);
    for (const InterfaceOption& option : INTERFACE_OPTIONS) {
        if (option.isChosenIn(parameters)) text += option.writtenForm;
    }
    return text;
}

std::string put_route_statement(const route_entry& route) {
    const auto* kind = kernel::findEntry(ROUTE_WORDS, route.type, &RouteWord::type);
    if (route.type == RouteType::Default) return kernel::format("route add default %s %s", route.router, route.metric);
    return kind ? kernel::format("route add %s %s %s %s", kind->word, route.destination, route.router, route.metric)
                : "";
}

std::string loopbackStatement(const std::string& address) {
    return kernel::format("ifconfig lo %s", address);
}

// Malformed addresses were reported when the notebook opened.
struct : Owner {
    Answer show(const Box&) override { return Answer::Ok; }
} nobody;

// The SLIP statements belong to the services library, which may have rewritten them since they were read.
SlipInterface currentSlipInterface(std::string_view oldText) {
    SlipInterface slip;
    for (const std::string& line : linesWithEnds(oldText)) readSlipStatement(nobody, Statement(line), slip);
    return slip;
}

// A new file.
std::string setupText(const stack_data& stack) {
    std::string text = "route -fh\narp -f\n";
    if (stack.loopback) text += loopbackStatement(stack.loopback_address) + '\n';
    for (std::size_t adapter = 0; adapter < ADAPTER_COUNT; ++adapter) {
        text += put_ifconfig_statement(adapter, stack.interfaces[adapter]) + '\n';
    }
    if (stack.slip.enabled) text += START_SLIP_LINES;
    text += slipAddressLine(stack.slip);
    for (const route_entry& route : stack.routes) {
        if (const std::string statement = put_route_statement(route); !statement.empty()) text += statement + '\n';
    }
    return text;
}

constexpr std::string_view IFCONFIG_GROUP = "ifconfig ";
constexpr std::string_view ROUTE_GROUP = "route ";

std::string routeKey(const route_entry& route) {
    return kernel::format("%s%d %s %s", ROUTE_GROUP, static_cast<int>(route.type), route.destination, route.router);
}

// The statements that the pages edit: an interface, the loopback interface or a route.
std::optional<std::string> statementKey(std::string_view line) {
    const Statement statement(line);
    LineScanner scanner(statement.text);
    if (scanner.accept("ifconfig lan")) {
        if (!scanner.atDigit() || static_cast<std::size_t>(scanner.rest().front() - '0') >= ADAPTER_COUNT) return {};
        return std::string(IFCONFIG_GROUP) + "lan" + scanner.rest().front();
    }
    if (statement.disabled) return std::nullopt;
    if (scanner.accept("ifconfig lo")) return std::string(IFCONFIG_GROUP) + "lo";
    if (!scanner.accept("route add ")) return std::nullopt;
    std::vector<route_entry> routes;
    get_route(nobody, scanner.rest(), routes);
    return routes.empty() ? std::nullopt : std::optional(routeKey(routes.front()));
}

std::vector<ItemChange> statementChanges(const stack_data& stack) {
    const setup_as_read& read = stack.asRead;
    std::vector<ItemChange> changes;
    const std::string group(IFCONFIG_GROUP);
    if (stack.loopback != read.loopback || stack.loopback_address != read.loopback_address) {
        changes.push_back({group + "lo",
                           stack.loopback ? std::optional(loopbackStatement(stack.loopback_address)) : std::nullopt,
                           group});
    }
    for (std::size_t adapter = 0; adapter < ADAPTER_COUNT; ++adapter) {
        if (stack.interfaces[adapter] == read.interfaces[adapter]) continue;
        changes.push_back({group + "lan" + static_cast<char>('0' + adapter),
                           put_ifconfig_statement(adapter, stack.interfaces[adapter]), group});
    }
    const auto find = [](const std::vector<route_entry>& in, const route_entry& route) {
        return std::ranges::find_if(in, [&](const route_entry& other) { return other.key() == route.key(); });
    };
    for (const route_entry& route : read.routes) {
        if (find(stack.routes, route) == stack.routes.end()) changes.push_back({routeKey(route), std::nullopt});
    }
    for (const route_entry& route : stack.routes) {
        const auto old = find(read.routes, route);
        if (old != read.routes.end() && *old == route) continue;
        const std::string statement = put_route_statement(route);
        if (!statement.empty()) changes.push_back({routeKey(route), statement, std::string(ROUTE_GROUP)});
    }
    return changes;
}

}  // namespace

void read_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack) {
    stack = {};
    const std::string path = setupTarget(binDirectory).path;
    const auto text = open_read(SETUP_DESCRIPTION, path);
    if (!text) return;
    tracef("Begin reading %s.\n", path);
    for (const std::string& line : linesWithEnds(*text, MAX_LINE_LENGTH)) readStatement(owner, Statement(line), stack);
    tracef("Done reading %s.\n", path);
    stack.asRead = {stack.loopback, stack.loopback_address, stack.interfaces, stack.routes,
                    ItemLines(*text, statementKey)};
}

SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack) {
    SaveTarget target = setupTarget(binDirectory);
    target.traceSteps = true;
    tracef("Setup filename = %s.\n", target.path);
    tracef("Setup backup filename = %s.\n", target.backupPattern);
    trace("Open_write being called.\n");
    OutputFile file = open_write(owner, target);
    tracef(file ? "Good Setup_file = %d. \n" : "Bad Setup_file = %d. \n", file.status());
    if (!file) return file.status();

    const std::string current = file.currentText();
    stack.slip = currentSlipInterface(current);
    if (current.empty()) return file.replaceWith(setupText(stack));
    return file.replaceExactly(applyItemChanges(current, statementKey, stack.asRead.lines, statementChanges(stack),
                                                askWhichToKeep(owner, target)));
}

}  // namespace cfgpages::stack
