#include "cfgpages/services/model/config_sys.h"

#include <set>
#include <vector>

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

// How a variable's value is taken from a line, and when its line is written.
enum class Kind {
    Word,      // up to the first blank; its line stands while it has a value
    Password,  // a word that no box shows
    FreeText,  // the rest of the line; its line follows the page
    Path,      // not read; its line is touched only once a page changed it
};

struct Variable {
    std::string_view name;
    Tracked<std::string> services_data::*field;
    Kind kind = Kind::Word;
};

// The variables that CONFIG.SYS gives to the services record, in the order in which missing lines are appended.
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

constexpr std::string_view TFTP_PATH = "TFTPDPATH";

// One variable with the value that the model holds for it.
struct Setting {
    std::string_view name;
    const Tracked<std::string>& value;
    Kind kind;

    // Whether a missing line is appended to CONFIG.SYS.
    bool appended() const {
        if (kind == Kind::FreeText) return value.changed;
        return !value.value.empty() && (kind != Kind::Path || value.changed);
    }
    // Whether the line goes to CONFIG.ADD.
    bool added() const { return value.changed && (kind == Kind::FreeText || !value.value.empty()); }
};

std::vector<Setting> settingsOf(const ConfigValues& values) {
    std::vector<Setting> settings;
    for (const Variable& variable : VARIABLES) {
        settings.push_back({variable.name, values.services.*variable.field, variable.kind});
    }
    settings.push_back({TFTP_PATH, values.tftpPath, Kind::Path});
    return settings;
}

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
            variable->kind == Kind::FreeText ? valueToLineEnd(line.rest()) : line.takeWord();
    } else if (line.accept(assignmentTo(DISPLAY))) {
        line.takeUntil(":");
        services.displaySuffix = line.takeWord();
    }
}

class ConfigRewriter {
public:
    ConfigRewriter(Owner& owner, const ConfigValues& values)
        : owner_(owner), values_(values), settings_(settingsOf(values)) {}

    std::string rewrite(std::string_view oldText) {
        std::string text;
        for (const std::string& line : terminatedLines(oldText)) text += rewriteLine(line);
        return text + missingLines();
    }

private:
    std::string rewriteLine(const std::string& line) {
        const std::string normalized = normalize_line(line);
        const auto setting =
            std::ranges::find_if(settings_, [&](const Setting& candidate) { return sets(normalized, candidate.name); });
        if (setting != settings_.end()) {
            if (!seen_.insert(setting->name).second) return askAboutRepeat(setting->name, setting->kind, line);
            if (setting->kind == Kind::Path && !setting->value.changed) return line;
            return setting->value.value.empty() ? "" : setLine(setting->name, setting->value.value);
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
        for (const Setting& setting : settings_) {
            if (setting.appended() && !seen_.contains(setting.name)) text += setLine(setting.name, setting.value.value);
        }
        if (systemInfo.tavrow_installed && values_.services.hostName.changed && !seen_.contains(DISPLAY))
            text += displayLine();
        return text;
    }

    std::string displayLine() const {
        return setLine(DISPLAY, values_.services.hostName.value + values_.services.displaySuffix);
    }

    Owner& owner_;
    const ConfigValues& values_;
    const std::vector<Setting> settings_;
    std::set<std::string_view> seen_;
};

}  // namespace

void read_config_file(services_data& services) {
    readLines(
        "Retrieving Services Data", configPath(), [&](const std::string& line) { readSetLine(line, services); },
        WHOLE_LINES);
}

bool configVariablesChanged(const ConfigValues& values) {
    return std::ranges::any_of(settingsOf(values), [](const Setting& setting) { return setting.value.changed; });
}

SaveResult write_config_file(Owner& owner, const ConfigValues& values) {
    const SaveTarget target{.description = WRITE_DESCRIPTION,
                            .path = configPath(),
                            .backupPattern = kernel::format("%c:\\CONFIG.BK*", systemInfo.chBootDrive),
                            .secret = true};
    return rewriteFile(owner, target, [&](std::string_view old) { return ConfigRewriter(owner, values).rewrite(old); });
}

SaveResult write_temp_config_file(Owner& owner, std::string_view baseDirectory, const ConfigValues& values) {
    std::string text;
    for (const Setting& setting : settingsOf(values)) {
        if (setting.added()) text += setLine(setting.name, setting.value.value);
    }
    return saveFile(
        owner, {.description = WRITE_DESCRIPTION, .path = joinPath(baseDirectory, "TMP\\CONFIG.ADD"), .secret = true},
        text);
}

}  // namespace cfgpages::services
