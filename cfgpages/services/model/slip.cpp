#include "cfgpages/services/model/slip.h"

#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view SLIP_FILE = "SLIP.CFG";
constexpr std::string_view INTERFACE_OPENING = "interface sl0 { ";
// Both files that hold SLIP settings name their old content so in the trace.
constexpr std::string_view SLIP_READ_BACK_DESCRIPTION = "Configure SLIP.CFG Data";

// A parameter is a value or a flag.
struct Parameter {
    std::string_view keyword;
    std::string slip_data::*value = nullptr;
    std::size_t limit = MAX_SLIP_VALUE_LENGTH;
    std::string_view stops = ",} ";
    bool quoted = false;
    bool slip_data::*flag = nullptr;
};

// In the order in which they are written.
constexpr Parameter PARAMETERS[] = {
    {"device", &slip_data::device, MAX_SLIP_WORD_LENGTH, ",}"},
    {"mtu", &slip_data::mtu, MAX_SLIP_WORD_LENGTH},
    {"compression", &slip_data::compression, MAX_SLIP_WORD_LENGTH},
    {"attachcmd", &slip_data::attachcmd, MAX_SLIP_SCRIPT_LENGTH},
    {.keyword = "attachparms", .value = &slip_data::attachparms, .stops = "\"}", .quoted = true},
    {.keyword = "fastqueue", .flag = &slip_data::fastqueue},
    {.keyword = "nofastqueue", .flag = &slip_data::nofastqueue},
    {"queuesize", &slip_data::queuesize},
    {"fastqueuesize", &slip_data::fastqueuesize},
    {"rtt", &slip_data::rtt},
    {"rttvar", &slip_data::rttvar},
    {"rttmin", &slip_data::rttmin},
    {"sendpipe", &slip_data::sendpipe},
    {"recvpipe", &slip_data::recvpipe},
    {"ssthresh", &slip_data::ssthresh},
};

std::string takeName(LineScanner& scanner) {
    while (!scanner.atEnd() && !kernel::isAlpha(scanner.rest().front())) scanner.skip();
    std::string name;
    for (; !scanner.atEnd() && kernel::isAlpha(scanner.rest().front()); scanner.skip()) name += scanner.rest().front();
    return name;
}

void readParameter(const Parameter& parameter, LineScanner& scanner, slip_data& slip) {
    if (parameter.flag) {
        slip.*parameter.flag = true;
        return;
    }
    scanner.skip();
    if (parameter.quoted) scanner.skip();
    slip.*parameter.value = scanner.takeUntil(parameter.stops).substr(0, parameter.limit);
}

// Values are consumed as they are met, so a keyword inside a script name or its parameters is not taken for one.
void readParameters(std::string_view line, slip_data& slip) {
    LineScanner scanner(line);
    while (!scanner.atEnd()) {
        const auto* parameter = kernel::findEntry(PARAMETERS, takeName(scanner), &Parameter::keyword);
        if (parameter) readParameter(*parameter, scanner, slip);
    }
}

std::string inQuotes(std::string value) {
    if (!value.starts_with('"')) value.insert(0, 1, '"');
    if (value.size() == 1 || !value.ends_with('"')) value += '"';
    return value;
}

// Empty for a parameter that is not set.
std::string formatParameter(const Parameter& parameter, const slip_data& slip) {
    const std::string keyword(parameter.keyword);
    if (parameter.flag) return slip.*parameter.flag ? keyword : "";
    const std::string& value = slip.*parameter.value;
    if (value.empty()) return "";
    return keyword + '=' + (parameter.quoted ? inQuotes(value) : value);
}

std::string leadingComments(std::string_view oldText) {
    std::string comments;
    for (const std::string& line : terminatedLines(oldText)) {
        if (kernel::startsWithIgnoreCase(line, INTERFACE_OPENING)) break;
        if (line.starts_with('#')) comments += line;
    }
    return comments;
}

std::string interfaceBlock(const slip_data& slip) {
    std::string parameters;
    for (const Parameter& parameter : PARAMETERS) {
        const std::string text = formatParameter(parameter, slip);
        if (!text.empty()) parameters += (parameters.empty() ? " " : ",\n ") + text;
    }
    return std::string(INTERFACE_OPENING) + '\n' + parameters + " }\n";
}

bool isSlipAddressLine(const std::string& line) {
    return Statement(line).configuresSlip() || kernel::startsWithIgnoreCase(line, "REM ifconfig sl0") ||
           (contains(line, "ifconfig sl0") && !contains(line, "REM"));
}

bool isRouteLine(std::string_view line) {
    return kernel::startsWithIgnoreCase(line, "route ") && !kernel::startsWithIgnoreCase(line, "route -fh");
}

// The SLIP statements take the place of the first of them, and every other line stays where it is. A file without any
// gets them before its first route, which may lead through the interface, or else at its end.
std::string replaceSlipStatements(std::string_view oldText, const slip_data& slip) {
    std::string text;
    std::optional<std::size_t> slipPlace;
    std::optional<std::size_t> firstRoute;
    bool startSeen = false;
    for (const std::string& line : terminatedLines(oldText)) {
        const Statement statement(line);
        const bool waitsForSlip = !statement.disabled && statement.text.starts_with("slipwait");
        const bool startsSlip = statement.startsSlip();
        startSeen |= startsSlip;
        if (startsSlip || isSlipAddressLine(line) || (waitsForSlip && (startSeen || !slip.enabled))) {
            if (!slipPlace) slipPlace = text.size();
            continue;
        }
        if (!firstRoute && isRouteLine(line)) firstRoute = text.size();
        text += line;
    }
    std::string statements = slip.enabled ? std::string(START_SLIP_LINES) : "";
    if (!slip.ip_address.empty() && !slip.destination.empty()) statements += slipAddressLine(slip);
    text.insert(slipPlace.value_or(firstRoute.value_or(text.size())), statements);
    return text;
}

}  // namespace

void init_slip(slip_data& slip) {
    slip = {};
}

void read_slip_cfg_file(std::string_view etcDirectory, slip_data& slip) {
    readLines("Retrieving Services Data", joinPath(etcDirectory, SLIP_FILE), [&](const std::string& line) {
        if (!line.starts_with('#')) readParameters(line, slip);
    });
}

SaveResult write_slip_cfg_file(Owner& owner, std::string_view etcDirectory, const slip_data& slip) {
    const SaveTarget target{.description = "SLIP Dialing Data",
                            .readBackDescription = SLIP_READ_BACK_DESCRIPTION,
                            .path = joinPath(etcDirectory, SLIP_FILE),
                            .backupPattern = joinPath(etcDirectory, "SLIP.BK*"),
                            .kitFolder = KitFolder::Etc};
    return rewriteFile(owner, target,
                       [&](std::string_view old) { return leadingComments(old) + interfaceBlock(slip); });
}

void read_setup_file(Owner& owner, std::string_view binDirectory, slip_data& slip) {
    readLines(SETUP_DESCRIPTION, setupTarget(binDirectory).path,
              [&](const std::string& line) { readSlipStatement(owner, Statement(line), slip); });
}

SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, const slip_data& slip) {
    SaveTarget target = setupTarget(binDirectory);
    target.readBackDescription = SLIP_READ_BACK_DESCRIPTION;
    return rewriteFile(owner, target, [&](std::string_view old) { return replaceSlipStatements(old, slip); });
}

bool check_slip(Owner& owner, const slip_data& slip) {
    if (!contains(slip.attachcmd, "\\") || contains(slip.attachcmd, "\\\\")) return false;
    return owner.confirms(
        {"When entering a path name for the SLIP SCRIPT FILE, you need to use \\\\ in place of \\. "
         "Do you want to return to QUENDRAL to correct this?",
         "QUENDRAL", Buttons::YesNo, Icon::None});
}

}  // namespace cfgpages::services
