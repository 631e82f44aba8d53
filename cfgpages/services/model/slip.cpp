#include "cfgpages/services/model/slip.h"

#include <algorithm>
#include <map>
#include <ranges>

#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view SLIP_FILE = "SLIP.CFG";
constexpr std::string_view INTERFACE_OPENING = "interface sl0 { ";
constexpr std::string_view PARAMETER_GROUP = "parameters\t";
constexpr char BLOCK_END = '}';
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

// Where a parameter stands in its line, from its keyword to the end of its value and closing quote.
struct Token {
    const Parameter* parameter;
    std::size_t begin;
    std::size_t end;
};

void readParameter(const Parameter& parameter, LineScanner& scanner, slip_data& slip) {
    if (parameter.flag) {
        slip.*parameter.flag = true;
        return;
    }
    scanner.skip();
    if (parameter.quoted) scanner.skip();
    slip.*parameter.value = scanner.takeUntil(parameter.stops).substr(0, parameter.limit);
    if (parameter.quoted && scanner.rest().starts_with('"')) scanner.skip();
}

// Values are consumed as they are met, so a keyword inside a script name or its parameters is not taken for one.
std::vector<Token> readParameters(std::string_view line, slip_data& slip) {
    std::vector<Token> tokens;
    LineScanner scanner(line);
    const auto offset = [&] { return static_cast<std::size_t>(scanner.rest().data() - line.data()); };
    while (!scanner.atEnd()) {
        const std::string name = takeName(scanner);
        const auto* parameter = kernel::findEntry(PARAMETERS, name, &Parameter::keyword);
        if (!parameter) continue;
        const std::size_t begin = offset() - name.size();
        readParameter(*parameter, scanner, slip);
        tokens.push_back({parameter, begin, offset()});
    }
    return tokens;
}

// The parameters of a line of the file as it stands, blanks and all; nothing for a comment.
std::vector<Token> parametersOfLine(std::string_view text) {
    if (normalize_line(text).starts_with('#')) return {};
    std::string line(text);
    std::ranges::replace(line, '\t', ' ');
    slip_data ignored;
    return readParameters(line, ignored);
}

// A line of parameters is keyed by their keywords; a second line of the same keywords gets a number.
KeyOfLine slipKeyOf() {
    return [seen = std::map<std::string, int>()](std::string_view line) mutable -> std::optional<std::string> {
        const std::vector<Token> tokens = parametersOfLine(line);
        if (tokens.empty()) return std::nullopt;
        std::string key(PARAMETER_GROUP);
        for (const Token& token : tokens) key += std::string(token.parameter->keyword) + ' ';
        const int repeat = seen[key]++;
        return repeat == 0 ? key : key + std::to_string(repeat);
    };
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

bool changedParameter(const Parameter& parameter, const slip_data& slip, const slip_data& asRead) {
    return formatParameter(parameter, slip) != formatParameter(parameter, asRead);
}

// The line with its changed parameters written anew and its emptied ones taken out, with the comma that joined them.
std::string rewriteParameters(std::string line, const std::vector<Token>& tokens, const slip_data& slip,
                              const std::vector<const Parameter*>& parameters) {
    for (const Token& token : tokens | std::views::reverse) {
        if (std::ranges::count(parameters, token.parameter) == 0) continue;
        const std::string text = formatParameter(*token.parameter, slip);
        std::size_t begin = token.begin;
        std::size_t end = token.end;
        if (text.empty()) {
            const std::size_t previous = begin == 0 ? std::string::npos : line.find_last_not_of(' ', begin - 1);
            const std::size_t next = line.find_first_not_of(' ', end);
            if (previous != std::string::npos && line[previous] == ',') {
                begin = previous;
            } else if (next != std::string::npos && line[next] == ',') {
                end = std::min(line.find_first_not_of(' ', next + 1), line.size());
            }
        }
        line.replace(begin, end - begin, text);
    }
    return line;
}

// Each changed parameter is written where the reader took it from, its last line; a new one comes on a line of its
// own behind the last parameter line, which then passes its closing brace on.
std::vector<ItemChange> slipChanges(const slip_data& slip, const slip_data& asRead) {
    std::map<std::string, std::vector<const Parameter*>> changedOnLine;
    std::vector<std::string> added;
    for (const Parameter& parameter : PARAMETERS) {
        if (!changedParameter(parameter, slip, asRead)) continue;
        const std::string* lastLine = nullptr;
        for (const std::string& key : asRead.cfgLineKeys) {
            for (const Token& token : parametersOfLine(*asRead.cfgLines.lineOf(key))) {
                if (token.parameter == &parameter) lastLine = &key;
            }
        }
        if (lastLine) {
            changedOnLine[*lastLine].push_back(&parameter);
        } else if (const std::string text = formatParameter(parameter, slip); !text.empty()) {
            added.push_back(text);
        }
    }

    std::vector<ItemChange> changes;
    const std::string& lastKey = asRead.cfgLineKeys.back();
    for (const std::string& key : asRead.cfgLineKeys) {
        const std::string& read = *asRead.cfgLines.lineOf(key);
        const auto changed = changedOnLine.find(key);
        std::string line = changed == changedOnLine.end()
                               ? read
                               : rewriteParameters(read, parametersOfLine(read), slip, changed->second);
        if (key == lastKey && !added.empty()) {
            const std::size_t brace = line.rfind(BLOCK_END);
            const std::string_view ending = brace == std::string::npos ? "" : " }";
            if (brace != std::string::npos) line.erase(line.find_last_not_of(' ', brace - 1) + 1);
            line += ',';
            for (std::size_t next = 0; next < added.size(); ++next) {
                const bool last = next + 1 == added.size();
                changes.push_back({std::string(PARAMETER_GROUP) + added[next],
                                   ' ' + added[next] + (last ? std::string(ending) : ","),
                                   std::string(PARAMETER_GROUP)});
            }
        }
        if (line == read) continue;
        const bool empty = parametersOfLine(line).empty() && !contains(line, std::string(1, BLOCK_END));
        changes.push_back({key, empty ? std::nullopt : std::optional(line)});
    }
    return changes;
}

bool isSlipAddressLine(const std::string& line) {
    return Statement(line).configuresSlip() || kernel::startsWithIgnoreCase(line, "REM ifconfig sl0") ||
           (contains(line, "ifconfig sl0") && !contains(line, "REM"));
}

bool isRouteLine(std::string_view line) {
    return kernel::startsWithIgnoreCase(line, "route ") && !kernel::startsWithIgnoreCase(line, "route -fh");
}

// The statements of the SLIP items that changed take the place of the first old one, or else follow the SLIP lines that
// stay; a file without any gets them before its first route, which may lead through the interface, or else at its end.
// Every other line stays as it is.
std::string replaceSlipStatements(std::string_view current, const slip_data& slip, const slip_data& asRead) {
    const bool startChanged = slip.enabled != asRead.enabled;
    const auto addressLine = [](const slip_data& of) {
        return of.ip_address.empty() || of.destination.empty() ? std::string() : slipAddressLine(of);
    };
    const bool addressChanged = addressLine(slip) != addressLine(asRead);
    std::string text;
    std::optional<std::size_t> slipPlace;
    std::optional<std::size_t> behindSlip;
    std::optional<std::size_t> firstRoute;
    bool startSeen = false;
    for (const std::string& line : linesWithEnds(current)) {
        const Statement statement(line);
        const bool waitsForSlip = !statement.disabled && statement.text.starts_with("slipwait");
        const bool startsSlip = statement.startsSlip();
        startSeen |= startsSlip;
        const bool isStart = startsSlip || (waitsForSlip && (startSeen || !slip.enabled));
        const bool isAddress = isSlipAddressLine(line);
        if ((isStart && startChanged) || (isAddress && addressChanged)) {
            if (!slipPlace) slipPlace = text.size();
            continue;
        }
        if (!firstRoute && isRouteLine(line)) firstRoute = text.size();
        text += line;
        if (isStart || isAddress) behindSlip = text.size();
    }
    std::string statements = startChanged && slip.enabled ? std::string(START_SLIP_LINES) : "";
    if (addressChanged) statements += addressLine(slip);
    if (statements.empty()) return text;
    const std::size_t place = slipPlace.value_or(behindSlip.value_or(firstRoute.value_or(text.size())));
    if (place == text.size() && !text.empty() && !text.ends_with('\n')) text += kernel::prevailingLineEnd(current);
    text.insert(std::min(place, text.size()), kernel::replaceAll(statements, "\n", kernel::prevailingLineEnd(current)));
    return text;
}

}  // namespace

void init_slip(slip_data& slip) {
    slip = {};
}

void read_slip_cfg_file(std::string_view etcDirectory, slip_data& slip) {
    const auto text =
        readLines("Retrieving Services Data", joinPath(etcDirectory, SLIP_FILE), [&](const std::string& line) {
            if (!line.starts_with('#')) readParameters(line, slip);
        });
    if (!text) return;
    slip.cfgLines = ItemLines(*text, slipKeyOf());
    KeyOfLine keyOf = slipKeyOf();
    for (const std::string& line : linesWithEnds(*text)) {
        if (auto key = keyOf(withoutLineEnd(line))) slip.cfgLineKeys.push_back(std::move(*key));
    }
}

SaveResult write_slip_cfg_file(Owner& owner, std::string_view etcDirectory, const slip_data& slip,
                               const slip_data& asRead) {
    const SaveTarget target{.description = "SLIP Dialing Data",
                            .readBackDescription = SLIP_READ_BACK_DESCRIPTION,
                            .path = joinPath(etcDirectory, SLIP_FILE),
                            .backupPattern = joinPath(etcDirectory, "SLIP.BK*"),
                            .kitFolder = KitFolder::Etc};
    // A file without parameters gets the interface block behind its comments.
    if (asRead.cfgLineKeys.empty()) {
        return rewriteFile(owner, target,
                           [&](std::string_view old) { return leadingComments(old) + interfaceBlock(slip); });
    }
    return writeItemChanges(owner, target, interfaceBlock(slip), slipKeyOf(), asRead.cfgLines,
                            slipChanges(slip, asRead));
}

void read_setup_file(Owner& owner, std::string_view binDirectory, slip_data& slip) {
    readLines(SETUP_DESCRIPTION, setupTarget(binDirectory).path,
              [&](const std::string& line) { readSlipStatement(owner, Statement(line), slip); });
}

SaveResult write_setup_file(Owner& owner, std::string_view binDirectory, const slip_data& slip,
                            const slip_data& asRead) {
    SaveTarget target = setupTarget(binDirectory);
    target.readBackDescription = SLIP_READ_BACK_DESCRIPTION;
    return rewriteExactly(owner, target,
                          [&](std::string_view current) { return replaceSlipStatements(current, slip, asRead); });
}

bool check_slip(Owner& owner, const slip_data& slip) {
    if (!contains(slip.attachcmd, "\\") || contains(slip.attachcmd, "\\\\")) return false;
    return owner.confirms(
        {"When entering a path name for the SLIP SCRIPT FILE, you need to use \\\\ in place of \\. "
         "Do you want to return to QUENDRAL to correct this?",
         "QUENDRAL", Buttons::YesNo, Icon::None});
}

}  // namespace cfgpages::services
