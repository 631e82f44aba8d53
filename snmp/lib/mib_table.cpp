#include "snmp/lib/mib_table.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "snmp/lib/diagnostic.h"

namespace snmp {
namespace {

constexpr char SNMP_MTABLE[] = "SNMP_MTABLE";

constexpr char DIRECTORY_VARIABLE[] = "ETC";
constexpr char DEFAULT_DIRECTORY[] = "C:/TCPIP/ETC";
constexpr char FILE_NAME[] = "/mib2.tbl";
constexpr std::size_t MAX_PATH_LENGTH = 255;

constexpr std::size_t WORDS_PER_ENTRY = 3;
constexpr std::size_t MAX_WORD_LENGTH = 64;
constexpr std::size_t MAX_OID_TEXT_LENGTH = 1308;
constexpr char END_OF_FILE_MARK = '\x1A';

struct TypeWord {
    std::string_view word;
    Syntax syntax;
};

constexpr TypeWord TYPE_WORDS[] = {
    {"number", {SmiType::Integer}},
    {"integer", {SmiType::Integer}},
    {"display", {SmiType::OctetString, TcType::DisplayString}},
    {"string", {SmiType::OctetString}},
    {"octet_string", {SmiType::OctetString}},
    {"object", {SmiType::ObjectIdentifier}},
    {"object_identifier", {SmiType::ObjectIdentifier}},
    {"internet", {SmiType::IpAddress}},
    {"IpAddress", {SmiType::IpAddress}},
    {"counter", {SmiType::Counter}},
    {"gauge", {SmiType::Gauge}},
    {"ticks", {SmiType::TimeTicks}},
    {"TimeTicks", {SmiType::TimeTicks}},
    {"Opaque", {SmiType::Opaque}},
    {"NULL", {SmiType::Null}},
};

std::string directory(bool debug) {
    const auto setting = kernel::getEnvironment(DIRECTORY_VARIABLE);
    if (setting && setting->size() <= MAX_PATH_LENGTH) return *setting;
    if (debug) {
        kernel::print(setting ? "%s directory name too long\n" : "%s environment variable not set\n",
                      DIRECTORY_VARIABLE);
        kernel::print("Using %s\n", DEFAULT_DIRECTORY);
    }
    return DEFAULT_DIRECTORY;
}

std::string filePath(bool debug) {
    const std::string folder = directory(debug);
    if (std::string path = folder + FILE_NAME; path.size() <= MAX_PATH_LENGTH) return path;
    if (debug) {
        kernel::print("%s%s pathname too long\n", folder, FILE_NAME);
        kernel::print("Using .%s\n", FILE_NAME);
    }
    return std::string(".") + FILE_NAME;
}

// Words that make no whole entry are dropped, so that they cannot shift the entries of later lines.
void parseLine(std::string_view line, std::vector<mib_table_entry>& entries) {
    const std::vector<std::string> words = kernel::splitWords(line);
    for (std::size_t i = 0; i + WORDS_PER_ENTRY <= words.size(); i += WORDS_PER_ENTRY) {
        const auto& [name, oid, type] = std::tie(words[i], words[i + 1], words[i + 2]);
        if (name.size() > MAX_WORD_LENGTH || oid.size() > MAX_OID_TEXT_LENGTH || type.size() > MAX_WORD_LENGTH)
            continue;
        const Syntax syntax = syntaxOfTypeWord(type);
        if (syntax.smi_type == SmiType::None) kernel::printError("%s: unknown MIB type\n", type);
        entries.push_back({name, oid.substr(oid.starts_with('.') ? 1 : 0), syntax});
    }
}

std::string_view withoutFinalDot(std::string_view oid) {
    if (oid.ends_with('.')) oid.remove_suffix(1);
    return oid;
}

bool isAtOrBelow(std::string_view oid, std::string_view root) {
    root = withoutFinalDot(root);
    return oid.starts_with(root) && (oid.size() == root.size() || oid[root.size()] == '.');
}

std::string_view lastArc(std::string_view oid) {
    oid = withoutFinalDot(oid);
    const std::size_t dot = oid.rfind('.');
    return dot == oid.npos ? oid : oid.substr(dot + 1);
}

}  // namespace

int strcmp_nocase(std::string_view a, std::string_view b) {
    const auto foldedAt = [](std::string_view text, std::size_t i) {
        return static_cast<unsigned char>(i < text.size() ? kernel::toLower(text[i]) : '\0');
    };
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (const int difference = foldedAt(a, i) - foldedAt(b, i)) return difference;
    }
    return 0;
}

Syntax syntaxOfTypeWord(std::string_view word) {
    for (const TypeWord& type : TYPE_WORDS) {
        if (strcmp_nocase(type.word, word) == 0) return type.syntax;
    }
    return {};
}

std::vector<mib_table_entry> parseMibTable(std::string_view text) {
    std::vector<mib_table_entry> entries;
    try {
        for (const std::string& line : kernel::splitLines(text.substr(0, text.find(END_OF_FILE_MARK)))) {
            parseLine(line, entries);
        }
    } catch (const std::bad_alloc&) {
        reportError(SNMP_MTABLE, "Out of memory");
    }
    std::ranges::reverse(entries);
    return entries;
}

const std::vector<mib_table_entry>& MibTable::entries() {
    if (isRead_) return entries_;
    const bool debug = application_.debug() != 0;
    const std::string path = filePath(debug);
    const auto now = std::chrono::steady_clock::now();
    if (!lastTry_ || now - *lastTry_ >= RETRY_INTERVAL) {
        lastTry_ = now;
        if (const auto text = kernel::readFile(path)) {
            entries_ = parseMibTable(*text);
            isRead_ = true;
            return entries_;
        }
    }
    if (debug) kernel::printError("cannot open MIB description file %s\n", path);
    return entries_;
}

std::optional<std::string> MibTable::lookup_SNMP_name(std::string_view name) {
    for (const mib_table_entry& entry : entries()) {
        if (strcmp_nocase(entry.name, name) == 0) return entry.oid;
    }
    return std::nullopt;
}

std::optional<std::string> MibTable::lookup_SNMP_objectid(std::string_view oid) {
    for (const mib_table_entry& entry : entries()) {
        // The whole last arc, however many digits it has: an entry myVar for 1.3.6.1.4.1.99.20 names it myVar.20.
        if (oid == entry.oid) return entry.name + '.' + std::string(lastArc(oid));
        if (entry.oid.ends_with('.') && oid.starts_with(entry.oid)) {
            return entry.name + '.' + std::string(oid.substr(entry.oid.size()));
        }
    }
    return std::nullopt;
}

Syntax MibTable::syntaxOf(std::string_view oid) {
    const std::vector<mib_table_entry>& all = entries();
    if (oid.size() > MAX_OID_TEXT_LENGTH) return {};
    const auto found = std::ranges::find_if(all, [&](const auto& entry) { return isAtOrBelow(oid, entry.oid); });
    return found == all.end() ? Syntax{} : found->syntax;
}

}  // namespace snmp
