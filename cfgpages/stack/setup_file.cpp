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

void put_ifconfig_statement(std::string& text, std::size_t adapter, const interface_parameters& parameters) {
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
    text += '\n';
}

void put_route_statement(std::string& text, const route_entry& route) {
    const auto* kind = kernel::findEntry(ROUTE_WORDS, route.type, &RouteWord::type);
    if (route.type == RouteType::Default) {
        text += kernel::format("route add default %s %s\n", route.router, route.metric);
    } else if (kind) {
        text += kernel::format("route add %s %s %s %s\n", kind->word, route.destination, route.router, route.metric);
    }
}

// The SLIP statements belong to the services library, which may have rewritten them since they were read.
SlipInterface currentSlipInterface(std::string_view oldText) {
    // Malformed addresses were reported when the notebook opened.
    struct : Owner {
        Answer show(const Box&) override { return Answer::Ok; }
    } nobody;
    SlipInterface slip;
    for (const std::string& line : linesWithEnds(oldText)) readSlipStatement(nobody, Statement(line), slip);
    return slip;
}

std::string setupText(const stack_data& stack) {
    std::string text = "route -fh\narp -f\n";
    if (stack.loopback) text += kernel::format("ifconfig lo %s\n", stack.loopback_address);
    for (std::size_t adapter = 0; adapter < ADAPTER_COUNT; ++adapter) {
        put_ifconfig_statement(text, adapter, stack.interfaces[adapter]);
    }
    if (stack.slip.enabled) text += START_SLIP_LINES;
    text += slipAddressLine(stack.slip);
    for (const route_entry& route : stack.routes) put_route_statement(text, route);
    return text;
}

}  // namespace

void read_setup_file(Owner& owner, std::string_view binDirectory, stack_data& stack) {
    stack = {};
    readLines(SETUP_DESCRIPTION, setupTarget(binDirectory).path,
              [&](const std::string& line) { readStatement(owner, Statement(line), stack); });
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

    stack.slip = currentSlipInterface(file.oldText());
    return file.replaceWith(setupText(stack));
}

}  // namespace cfgpages::stack
