#include "cfgpages/services/model/config_sys.h"

#include <optional>
#include <vector>

#include "cfgpages/common/files/system_info.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view WRITE_DESCRIPTION = "Configure Services Data";
constexpr std::string_view DISPLAY = "DISPLAY";
constexpr std::string_view HOST_NAME = "HOSTNAME";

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
    {HOST_NAME, &services_data::hostName},
    {"SYSCONTACT", &services_data::contact, Kind::FreeText},
    {"SYSLOCATION", &services_data::location, Kind::FreeText},
};

constexpr std::string_view TFTP_PATH = "TFTPDPATH";

constexpr const char* REPEAT_WINS_NOTICE =
    "The extra SET %s statement was kept:\n\n%s\n\nAs it comes later in the CONFIG.SYS file, it takes effect at "
    "start-up in place of the value that was saved:\n\n%s";

constexpr std::string_view HIDDEN_VALUE = "********";

// One variable with the value that the model holds for it.
struct Setting {
    std::string_view name;
    const std::string& value;
    bool changed;  // since the files were read
    Kind kind;

    // Whether the line goes to CONFIG.ADD.
    bool added() const { return changed && (kind == Kind::FreeText || !value.empty()); }
};

std::vector<Setting> settingsOf(const ConfigValues& values) {
    std::vector<Setting> settings;
    for (const Variable& variable : VARIABLES) {
        const std::string& value = (values.services.*variable.field).value;
        settings.push_back({variable.name, value, value != (values.asRead.*variable.field).value, variable.kind});
    }
    settings.push_back({TFTP_PATH, values.tftpPath.value, values.tftpPath.changed, Kind::Path});
    return settings;
}

std::string assignmentTo(std::string_view name) {
    return "SET " + std::string(name) + '=';
}

std::string setLine(std::string_view name, const std::string& value) {
    return assignmentTo(name) + value;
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

// The variable that a line sets, when it is one that the pages write.
std::optional<std::string> variableOf(std::string_view line) {
    const std::string normalized = normalize_line(line);
    if (const Variable* variable = variableSetBy(normalized)) return std::string(variable->name);
    if (sets(normalized, TFTP_PATH)) return std::string(TFTP_PATH);
    if (systemInfo.tavrow_installed && sets(normalized, DISPLAY)) return std::string(DISPLAY);
    return std::nullopt;
}

bool isPassword(std::string_view name) {
    const auto* variable = kernel::findEntry(VARIABLES, name, &Variable::name);
    return variable && variable->kind == Kind::Password;
}

// A password's line as a box may show it.
std::string shownLine(std::string_view name, std::string_view line) {
    if (!isPassword(name) || line.empty()) return std::string(line);
    return std::string(line.substr(0, line.find('='))) + '=' + std::string(HIDDEN_VALUE);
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
    ConfigRewriter(Owner& owner, const SaveTarget& target, const ConfigValues& values)
        : owner_(owner), target_(target), values_(values), settings_(settingsOf(values)) {}

    std::string rewrite(std::string_view current) {
        const KeepMine keepMine = [ask = askWhichToKeep(owner_, target_)](const ItemChange& change,
                                                                          std::string_view lineInFile) {
            ItemChange shown = change;
            if (shown.line) shown.line = shownLine(change.key, *change.line);
            return ask(shown, shownLine(change.key, lineInFile));
        };
        return applyItemChanges(
            current, variableOf, values_.services.configLines, changes(), keepMine,
            [this](const std::string& name, std::string_view line) { return dropRepeat(name, line); });
    }

private:
    std::vector<ItemChange> changes() const {
        std::vector<ItemChange> changes;
        for (const Setting& setting : settings_) {
            if (!setting.changed) continue;
            changes.push_back({std::string(setting.name), setting.value.empty()
                                                              ? std::nullopt
                                                              : std::optional(setLine(setting.name, setting.value))});
        }
        if (systemInfo.tavrow_installed && hostNameChanged()) changes.push_back({std::string(DISPLAY), displayLine()});
        return changes;
    }

    bool hostNameChanged() const { return values_.services.hostName.value != values_.asRead.hostName.value; }

    bool dropRepeat(const std::string& name, std::string_view line) {
        const std::string shown = shownLine(name, line);
        const bool drop = owner_.confirms(
            {kernel::format(SECOND_STATEMENT_QUESTION, name, shown, name, name), "Configuration Tool", Buttons::YesNo});
        if (!drop) sayWhenTheRepeatWins(name, shown);
        return drop;
    }

    // The user's change of the variable does nothing while a later line sets it again.
    void sayWhenTheRepeatWins(const std::string& name, const std::string& repeat) {
        const auto setting = std::ranges::find(settings_, std::string_view(name), &Setting::name);
        std::string saved;
        if (setting != settings_.end() && setting->changed) {
            saved = shownLine(name, setLine(name, setting->value));
        } else if (name == DISPLAY && hostNameChanged()) {
            saved = displayLine();
        } else {
            return;
        }
        owner_.show({kernel::format(REPEAT_WINS_NOTICE, name, repeat, saved), "Configuration Tool", Buttons::Ok,
                     Icon::Warning});
    }

    std::string displayLine() const {
        return setLine(DISPLAY, values_.services.hostName.value + values_.services.displaySuffix);
    }

    Owner& owner_;
    const SaveTarget& target_;
    const ConfigValues& values_;
    const std::vector<Setting> settings_;
};

}  // namespace

void read_config_file(services_data& services) {
    const auto text = open_read("Retrieving Services Data", configPath());
    if (!text) return;
    for (const std::string& line : linesWithEnds(*text)) readSetLine(normalize_line(line), services);
    services.configLines = ItemLines(*text, variableOf);
}

void settle_host_name(Owner& owner, services_data& services, const services_data& asRead) {
    if (services.hostName.value == asRead.hostName.value) return;
    const auto text = open_read("Retrieving Services Data", configPath());
    if (!text) return;
    const std::string key(HOST_NAME);
    const ItemLines now(*text, variableOf);
    const std::string* lineNow = now.lineOf(key);
    const std::string* lineAsRead = services.configLines.lineOf(key);
    // A line that went is for the CONFIG.SYS writer to ask about.
    if (!lineNow || (lineAsRead && *lineAsRead == *lineNow)) return;
    services_data inFile;
    readSetLine(normalize_line(*lineNow), inFile);
    if (inFile.hostName.value == services.hostName.value) return;

    const SaveTarget target{.description = WRITE_DESCRIPTION, .path = configPath()};
    if (askWhichToKeep(owner, target)({key, setLine(key, services.hostName.value)}, *lineNow)) {
        services.configLines.takeAsRead(key, *lineNow);
    } else {
        services.hostName.value = inFile.hostName.value;
    }
}

bool configVariablesChanged(const ConfigValues& values) {
    return std::ranges::any_of(settingsOf(values), &Setting::changed);
}

SaveResult write_config_file(Owner& owner, const ConfigValues& values) {
    const SaveTarget target{.description = WRITE_DESCRIPTION,
                            .path = configPath(),
                            .backupPattern = kernel::format("%c:\\CONFIG.BK*", systemInfo.chBootDrive),
                            .secret = true};
    return rewriteExactly(owner, target, [&](std::string_view current) {
        return ConfigRewriter(owner, target, values).rewrite(current);
    });
}

SaveResult write_temp_config_file(Owner& owner, std::string_view baseDirectory, const ConfigValues& values) {
    std::string text;
    for (const Setting& setting : settingsOf(values)) {
        if (setting.added()) text += setLine(setting.name, setting.value) + '\n';
    }
    return saveFile(
        owner, {.description = WRITE_DESCRIPTION, .path = joinPath(baseDirectory, "TMP\\CONFIG.ADD"), .secret = true},
        text);
}

}  // namespace cfgpages::services
