#include "cfgpages/services/model/dbcs.h"

#include <span>

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view DBCS_FILE = "DBCSCONV.INI";
constexpr std::string_view COUNTRY_KEY = "euc=";
constexpr std::string_view CODE_KEY = " default=";
constexpr const char* COUNTRY_LINE = "        euc=%-2s";
constexpr const char* CODE_LINE = "        default=%-*s";

constexpr const char* CONVERSION_SECTION =
    "[conversion]\n"
    "%s\n"
    "        taiwancode=5550\n"
    "        jisedition = 83              ; JIS edition, 83 or 78\n"
    "        jiskanjiin = 1b2442          ; JIS kanji shift in\n"
    "        jiskanain  = 1b2849          ; JIS kana shift in\n"
    "        jishiftout = 1b2842          ; JIS kanji/kana shift out\n";

// A value is recognised by how it begins.
struct Spelling {
    std::string_view prefix;
    std::string_view value;
};

constexpr Spelling COUNTRIES[] = {{"j", JAPAN}, {"t", TAIWAN}, {"k", KOREA}};
constexpr Spelling TELNET_CODES[] = {{"ascii", CODE_ASCII}, {"vrel", CODE_VREL}, {"euc", CODE_EUC}};
constexpr Spelling FILE_CODES[] = {{"ascii", CODE_ASCII}, {"jis", CODE_JIS}, {"euc", CODE_EUC}};
constexpr Spelling LPR_CODES[] = {{"ascii", CODE_ASCII}, {"euc", CODE_EUC}};

// The widths of the record's fields, to which written values are padded.
constexpr int TELNET_WIDTH = 8;
constexpr int SERVICE_WIDTH = 5;

struct Section {
    const char* heading;
    std::string dbcs_data::*code;
    int width;
    std::span<const Spelling> codes;
};

constexpr Section SECTIONS[] = {
    {"[telnet]", &dbcs_data::telnet, TELNET_WIDTH, TELNET_CODES}, {"[ftp]", &dbcs_data::ftp, SERVICE_WIDTH, FILE_CODES},
    {"[ftpd]", &dbcs_data::ftpd, SERVICE_WIDTH, FILE_CODES},      {"[lpr]", &dbcs_data::lpr, SERVICE_WIDTH, LPR_CODES},
    {"[lpd]", &dbcs_data::lpd, SERVICE_WIDTH, FILE_CODES},
};

void takeValue(LineScanner& scanner, std::span<const Spelling> spellings, std::string& field) {
    for (const Spelling& spelling : spellings) {
        if (!scanner.accept(spelling.prefix)) continue;
        field = spelling.value;
        return;
    }
}

const Section* sectionNamedIn(std::string_view line) {
    for (const Section& section : SECTIONS) {
        if (contains(line, section.heading)) return &section;
    }
    return nullptr;
}

// The country's line, each known section's heading, and the code line under it, as the reader takes them.
KeyOfLine dbcsKey() {
    return
        [section = static_cast<const Section*>(nullptr)](std::string_view text) mutable -> std::optional<std::string> {
            const std::string line = normalize_line(text);
            LineScanner scanner(line);
            if (scanner.accept(COUNTRY_KEY)) return std::string(COUNTRY_KEY);
            if (const Section* named = sectionNamedIn(line)) {
                section = named;
                return std::string(named->heading);
            }
            if (section && scanner.accept(CODE_KEY.substr(1))) return section->heading + std::string(CODE_KEY);
            return std::nullopt;
        };
}

std::string codeLine(const Section& section, const dbcs_data& dbcs) {
    return kernel::format(CODE_LINE, section.width, dbcs.*section.code);
}

std::string wholeFile(const dbcs_data& dbcs) {
    std::string text = kernel::format(CONVERSION_SECTION, kernel::format(COUNTRY_LINE, dbcs.country));
    for (const Section& section : SECTIONS)
        text += kernel::format("%s\n%s\n", section.heading, codeLine(section, dbcs));
    return text;
}

}  // namespace

void init_dbcs(dbcs_data& dbcs) {
    dbcs = {};
}

void read_dbcs_cfg_file(std::string_view etcDirectory, dbcs_data& dbcs) {
    const Section* section = nullptr;
    const auto text =
        readLines("Retrieving DBCSCONV Data", joinPath(etcDirectory, DBCS_FILE), [&](const std::string& line) {
            LineScanner scanner(line);
            if (scanner.accept(COUNTRY_KEY)) {
                takeValue(scanner, COUNTRIES, dbcs.country);
                dbcs.telnet.clear();
            } else if (const Section* named = sectionNamedIn(line)) {
                section = named;
            } else if (section && scanner.accept(CODE_KEY.substr(1))) {
                takeValue(scanner, section->codes, dbcs.*section->code);
            }
        });
    dbcs.lines = ItemLines(text.value_or(""), dbcsKey());
}

SaveResult write_dbcs_cfg_file(Owner& owner, std::string_view etcDirectory, const dbcs_data& dbcs,
                               const dbcs_data& asRead) {
    std::vector<ItemChange> changes;
    if (dbcs.country != asRead.country) {
        changes.push_back({std::string(COUNTRY_KEY), kernel::format(COUNTRY_LINE, dbcs.country)});
    }
    for (const Section& section : SECTIONS) {
        if (dbcs.*section.code == asRead.*section.code) continue;
        // A section that the file lacks comes at its end, with its heading.
        if (!asRead.lines.lineOf(section.heading)) changes.push_back({section.heading, section.heading});
        changes.push_back({section.heading + std::string(CODE_KEY), codeLine(section, dbcs), section.heading});
    }
    // The reader takes a section's last code line.
    return writeItemChanges(owner, {.description = "DBCS Conv File", .path = joinPath(etcDirectory, DBCS_FILE)},
                            wholeFile(dbcs), dbcsKey(), asRead.lines, changes, dropRepeatsOfChanges(changes));
}

}  // namespace cfgpages::services
