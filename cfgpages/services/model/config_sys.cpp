#include "cfgpages/services/model/config_sys.h"

#include <set>

#include "cfgpages/common/files/system_info.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view WRITE_DESCRIPTION = "Configure Services Data";
constexpr std::string_view DISPLAY = "DISPLAY";

constexpr const char* SECOND_STATEMENT_QUESTION =
    "Kelm found a second SET %s statement in the CONFIG.SYS file.  This statement is:\n\n%s\n\n"
    "There should only be one %s variable set in this file.  "
    "Do you want this extra SET %s statement deleted for you?";

enum class Kind { Word, Password, FreeText };

struct Variable {
    std::string_view name;
    Tracked<std::string> services_data::*field;
    Kind kind = Kind::Word;
};

// In the order in which missing lines are appended.
constexpr Variable VARIABLES[] = {
    {"LPR_SERVER", &services_data::remotePrintServer},
    {"LPR_PRINTER", &services_data::remotePrinter},
    {"USER", &services_data::remoteUser},
    {"PASSWD", &services_data::remotePassword, Kind::Password},
    {"TELNET.PASSWORD.ID", &services_data::telnetPassword, Kind::Password},
    {"NEWSSERVER", &services_data::newsServer},
    {"HOSTNAME", &services_data::hostName},
    {"SYSCONTACT", &services_data::contact, Kind::FreeText},
    {"SYSLOCATION", &services_data::location, Kind::FreeText},
};

std::string assignmentTo(std::string_view name) {
    return "SET " + std::string(name) + '=';
}

std::string setLine(std::string_view name, const std::string& value) {
    return assignmentTo(name) + value + '\n';
}

bool sets(std::string_view normalizedLine, std::string_view name) {
    return kernel::startsWithIgnoreCase(normalizedLine, assignmentTo(name));
}

const Variable* variableSetBy(std::string_view normalizedLine) {
    for (const Variable& variable : VARIABLES) {
        if (sets(normalizedLine, variable.name)) return &variable;
    }
    return nullptr;
}

std::string configPath() {
    return kernel::format("%c:\\CONFIG.SYS", systemInfo.chBootDrive);
}

void readSetLine(std::string_view text, services_data& services) {
    LineScanner line(text);
    if (const Variable* variable = variableSetBy(text)) {
        line.accept(assignmentTo(variable->name));
        (services.*variable->field).value =
            variable->kind == Kind::FreeText ? fitTrailingBlank(line.rest(), MAX_TEXT_LENGTH) : line.takeWord();
    } else if (line.accept(assignmentTo(DISPLAY))) {
        line.takeUntil(":");
        services.displaySuffix = line.takeWord();
    }
}

class ConfigRewriter {
public:
    ConfigRewriter(Owner& owner, const services_data& services) : owner_(owner), services_(services) {}

    std::string rewrite(std::string_view oldText) {
        std::string text;
        for (const std::string& line : terminatedLines(oldText)) text += rewriteLine(line);
        return text + missingLines();
    }

private:
    std::string rewriteLine(const std::string& line) {
        const std::string normalized = normalize_line(line);
        if (const Variable* variable = variableSetBy(normalized)) {
            if (!seen_.insert(variable->name).second) return askAboutRepeat(variable->name, variable->kind, line);
            const std::string& value = (services_.*variable->field).value;
            return value.empty() ? "" : setLine(variable->name, value);
        }
        if (systemInfo.tavrow_installed && sets(normalized, DISPLAY)) {
            return seen_.insert(DISPLAY).second ? displayLine() : askAboutRepeat(DISPLAY, Kind::Word, line);
        }
        return line;
    }

    std::string askAboutRepeat(std::string_view variable, Kind kind, const std::string& line) {
        const std::string name(variable);
        const std::string shown = kind == Kind::Password ? line.substr(0, line.find('=')) + "=********\n" : line;
        const bool drop = owner_.confirms(
            {kernel::format(SECOND_STATEMENT_QUESTION, name, shown, name, name), "Configuration Tool", Buttons::YesNo});
        return drop ? "" : line;
    }

    std::string missingLines() const {
        std::string text;
        for (const Variable& variable : VARIABLES) {
            const auto& [value, changed] = services_.*variable.field;
            const bool wanted = variable.kind == Kind::FreeText ? changed : !value.empty();
            if (wanted && !seen_.contains(variable.name)) text += setLine(variable.name, value);
        }
        if (systemInfo.tavrow_installed && services_.hostName.changed && !seen_.contains(DISPLAY))
            text += displayLine();
        return text;
    }

    std::string displayLine() const { return setLine(DISPLAY, services_.hostName.value + services_.displaySuffix); }

    Owner& owner_;
    const services_data& services_;
    std::set<std::string_view> seen_;
};

}  // namespace

void read_config_file(services_data& services) {
    readLines(
        "Retrieving Services Data", configPath(), [&](const std::string& line) { readSetLine(line, services); },
        WHOLE_LINES);
}

bool configVariablesChanged(const services_data& services) {
    return std::ranges::any_of(VARIABLES, [&](const Variable& variable) { return (services.*variable.field).changed; });
}

SaveResult write_config_file(Owner& owner, const services_data& services) {
    const SaveTarget target{.description = WRITE_DESCRIPTION,
                            .path = configPath(),
                            .backupPattern = kernel::format("%c:\\CONFIG.BK*", systemInfo.chBootDrive),
                            .secret = true};
    return rewriteFile(owner, target,
                       [&](std::string_view old) { return ConfigRewriter(owner, services).rewrite(old); });
}

SaveResult write_temp_config_file(Owner& owner, std::string_view baseDirectory, const services_data& services) {
    std::string text;
    for (const Variable& variable : VARIABLES) {
        const auto& [value, changed] = services.*variable.field;
        if (changed && (variable.kind == Kind::FreeText || !value.empty())) text += setLine(variable.name, value);
    }
    return saveFile(
        owner, {.description = WRITE_DESCRIPTION, .path = joinPath(baseDirectory, "TMP\\CONFIG.ADD"), .secret = true},
        text);
}

}  // namespace cfgpages::services
