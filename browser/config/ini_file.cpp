#include "browser/config/ini_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "browser/strings/messages.h"
#include "platform/kernel/text.h"

namespace browser {
namespace {

constexpr const char* NO_KEY = "expecting valid section marker or tag";
constexpr const char* UNKNOWN_KEY = "unknown data tag ignored";
constexpr const char* NO_NUMBER = "numerical value expected";
constexpr const char* NO_WORD = "string value expected";
constexpr const char* NO_PAIR = "2 comma-delimited string values expected";
constexpr const char* NO_ADDRESS_LINE = "'quicklist =' tag requires URL on next input line";

constexpr std::size_t MAX_FONT_WORD_LENGTH = 31;

// The kinds of value, each with the field that it goes into.
struct Number {
    int IniSettings::*field;
};
struct Color {
    int IniSettings::*field;
};
struct Flag {
    bool IniSettings::*field;
};
struct Word {
    std::string IniSettings::*field;
};
struct Text {
    std::string IniSettings::*field;
};

struct Key {
    std::string_view name;
    std::variant<Number, Color, Flag, Word, Text> kind;
    std::string_view preamble = {};  // what the file has between the previous key and this one
};

constexpr Key KEYS[] = {
    {"xleft", Number{&IniSettings::xleft}, "; Vantrel INI file\n; (edit this file with care)\n\n[screen]\n"},
    {"ybottom", Number{&IniSettings::ybottom}},
    {"width", Number{&IniSettings::width}},
    {"height", Number{&IniSettings::height}},
    {"fontfamily", Word{&IniSettings::fontfamily}},
    {"fontsize", Word{&IniSettings::fontsize}},
    {"textcolor", Color{&IniSettings::textcolor}},
    {"linkcolor", Color{&IniSettings::linkcolor}},
    {"visitcolor", Color{&IniSettings::visitcolor}},
    {"backcolor", Color{&IniSettings::backcolor}},
    {"CacheOn", Flag{&IniSettings::CacheOn}, "\n[cache]\n"},
    {"CacheMem", Flag{&IniSettings::CacheMem}},
    {"cachedocs", Number{&IniSettings::cachedocs}},
    {"cacheimages", Number{&IniSettings::cacheimages}},
    {"SaveToDisk", Flag{&IniSettings::SaveToDisk}, "\n[options]\n"},
    {"InlineImages", Flag{&IniSettings::InlineImages}},
    {"UnderlineLinks", Flag{&IniSettings::UnderlineLinks}},
    {"InternalViewer", Flag{&IniSettings::InternalViewer}},
    {"CustomAnimations", Flag{&IniSettings::CustomAnimations}},
    {"ShowURL", Flag{&IniSettings::ShowURL}},
    {"HomePage", Text{&IniSettings::HomePage}, "\n[network]\n"},
    {"AutoLoad", Flag{&IniSettings::AutoLoad}},
    {"Email", Text{&IniSettings::Email}},
    {"Proxy", Text{&IniSettings::Proxy}},
    {"News", Text{&IniSettings::News}},
    {"Socks", Text{&IniSettings::Socks}},
    {"mailcap", Text{&IniSettings::mailcap},
     "\n[advanced]\n"
     "; advanced user settings - edit with care!\n"
     ";\n"
     "; mailcap= specifies full path to user mailcap file\n"
     "; format is:  mime/type; program_name params %s\n"
     "; example:    image/jpeg; jview -r %s\n"
     "; no wildcards allowed, no piping, no unix commands\n"},
    {"extmap", Text{&IniSettings::extmap},
     "; extmap= specifies full path to user extension map file\n"
     "; format is:  mime/type     extension_list\n"
     "; example:    image/jpeg    jpg jpeg jpe\n"},
};

constexpr std::string_view VIEWERS_PREAMBLE =
    "\n[viewers]\n"
    "; DO NOT edit this section \n"
    "; data tags (e.g. viewer=gif) do not represent file extensions\n"
    "; use mailcap in advanced section above to add NEW mime types\n";

class IniReader {
public:
    IniReader(std::string_view text, IniContents& contents) : lines_(kernel::splitLines(text)), contents_(contents) {}

    std::vector<std::string> readAll() {
        while (const auto line = ReadIniLine()) {
            line_ = *line;
            readEntry();
        }
        return std::move(errors_);
    }

private:
    std::optional<std::string_view> ReadIniLine() {
        while (lineNumber_ < lines_.size()) {
            const std::string_view line = lines_[lineNumber_++];
            if (!line.starts_with(';') && !kernel::trim(line).empty()) return line;
        }
        return std::nullopt;
    }

    void IniError(const char* problem) {
        errors_.push_back(formatMessage(MSG_INI_ERROR, problem, lineNumber_, std::string(line_) + '\n'));
    }

    void readEntry() {
        const std::string_view name = line_.substr(0, line_.find_first_of("= \t"));
        // The reading goes on after such a line: the file is written again at exit, and whatever was not read
        // here, the QuickList with it, would be gone.
        if (name.empty()) return IniError(NO_KEY);
        if (name.starts_with('[')) return;

        const std::string_view rest = kernel::trimLeft(line_.substr(name.size()));
        const std::string_view value = rest.starts_with('=') ? kernel::trimLeft(rest.substr(1)) : std::string_view();
        const auto isNamed = [name](std::string_view key) { return kernel::equalsIgnoreCase(name, key); };
        if (isNamed("viewer")) return readViewer(value);
        if (isNamed("quick")) return readQuick(value);
        if (isNamed("quicklist")) return readQuickList(value);

        const Key* key = std::ranges::find_if(KEYS, isNamed, &Key::name);
        if (key == std::end(KEYS)) return IniError(UNKNOWN_KEY);
        const std::string_view word = value.substr(0, value.find_first_of(kernel::WHITE_SPACE));
        std::visit([this, word](auto kind) { read(kind, word); }, key->kind);
    }

    void read(Number kind, std::string_view word) {
        if (word.starts_with('+')) word.remove_prefix(1);
        const auto result = std::from_chars(word.data(), word.data() + word.size(), contents_.settings.*kind.field);
        if (result.ec != std::errc()) IniError(NO_NUMBER);
    }

    void read(Color kind, std::string_view word) {
        if (word.empty()) return IniError(NO_WORD);
        contents_.settings.*kind.field = ColorFromName(word);
    }

    void read(Flag kind, std::string_view word) {
        if (word.empty()) return IniError(NO_WORD);
        contents_.settings.*kind.field = kernel::toLower(word.front()) == 'y';
    }

    void read(Word kind, std::string_view word) {
        if (word.empty()) return IniError(NO_WORD);
        contents_.settings.*kind.field = word.substr(0, MAX_FONT_WORD_LENGTH);
    }

    void read(Text kind, std::string_view word) {
        if (!word.empty()) contents_.settings.*kind.field = word;
    }

    std::optional<std::pair<std::string_view, std::string_view>> readPair(std::string_view value) {
        const std::size_t comma = value.find(',');
        if (comma != std::string_view::npos) {
            const std::string_view first = kernel::trim(value.substr(0, comma));
            const std::string_view rest = kernel::trimLeft(value.substr(comma + 1));
            const std::string_view second = rest.substr(0, rest.find(','));
            if (!first.empty() && !second.empty()) return std::pair(first, second);
        }
        IniError(NO_PAIR);
        return std::nullopt;
    }

    void readViewer(std::string_view value) {
        if (const auto pair = readPair(value)) contents_.viewerTable.SetViewerProgram(pair->first, pair->second);
    }

    void readQuick(std::string_view value) {
        if (const auto pair = readPair(value)) addFavourite(pair->first, pair->second);
    }

    void readQuickList(std::string_view title) {
        if (title.empty()) return IniError(NO_WORD);
        const auto address = ReadIniLine();
        if (!address) return IniError(NO_ADDRESS_LINE);
        addFavourite(title, *address);
    }

    void addFavourite(std::string_view title, std::string_view address) {
        contents_.quickList.push_back({std::string(title), std::string(address)});
    }

    std::vector<std::string> lines_;
    IniContents& contents_;
    std::string_view line_;
    std::size_t lineNumber_ = 0;
    std::vector<std::string> errors_;
};

// Titles and addresses come from pages: a line end in one would start a line of the page's choosing.
std::string withoutControlBytes(std::string value) {
    std::erase_if(value, kernel::isControl);
    return value;
}

std::string valueText(Number kind, const IniSettings& settings) {
    return std::to_string(settings.*kind.field);
}
std::string valueText(Color kind, const IniSettings& settings) {
    return std::string(ColorName(settings.*kind.field));
}
std::string valueText(Flag kind, const IniSettings& settings) {
    return settings.*kind.field ? "Yes" : "No";
}
std::string valueText(Word kind, const IniSettings& settings) {
    return withoutControlBytes(settings.*kind.field);
}
std::string valueText(Text kind, const IniSettings& settings) {
    return withoutControlBytes(settings.*kind.field);
}

void writeKeys(std::string& out, const IniSettings& settings) {
    for (const Key& key : KEYS) {
        const std::string value = std::visit([&](auto kind) { return valueText(kind, settings); }, key.kind);
        out += key.preamble;
        if (value.empty() && std::holds_alternative<Word>(key.kind)) continue;
        out += std::string(key.name) + '=' + value + '\n';
    }
}

void writeViewers(std::string& out, const ViewerTable& viewerTable) {
    out += VIEWERS_PREAMBLE;
    for (const ViewerEntry& row : viewerTable.rows()) {
        const std::string program = withoutControlBytes(row.program);
        if (!kernel::trimLeft(program).empty()) out += "viewer=" + std::string(row.tag) + ", " + program + '\n';
    }
}

void WriteQuickList(std::string& out, std::span<const Favourite> quickList) {
    out += "\n[quicklist]\n";
    for (const Favourite& favourite : quickList) {
        const std::string address = withoutControlBytes(favourite.address);
        const std::string title = withoutControlBytes(favourite.title);
        // An entry with a blank title could not be read back.
        out += "quicklist= " + (kernel::trimLeft(title).empty() ? address : title) + '\n' + address + '\n';
    }
}

}  // namespace

std::vector<std::string> ParseIniFile(std::string_view text, IniContents& contents) {
    return IniReader(text, contents).readAll();
}

std::string WriteIniFile(const IniContents& contents) {
    std::string out;
    writeKeys(out, contents.settings);
    writeViewers(out, contents.viewerTable);
    WriteQuickList(out, contents.quickList);
    return out + '\n';
}

}  // namespace browser
