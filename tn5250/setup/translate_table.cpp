#include "tn5250/setup/translate_table.h"

#include "platform/kernel/code_page.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "tn5250/setup/line_pieces.h"

namespace tn5250 {
namespace {

// clang-format off
constexpr std::array<uint8_t, 256> CP037_TO_UNICODE = {
    0x00, 0x01, 0x02, 0x03, 0x9C, 0x09, 0x86, 0x7F, 0x97, 0x8D, 0x8E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x9D, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8F, 0x1C, 0x1D, 0x1E, 0x1F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0A, 0x17, 0x1B, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x05, 0x06, 0x07,
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9A, 0x9B, 0x14, 0x15, 0x9E, 0x1A,
    0x20, 0xA0, 0xE2, 0xE4, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7, 0xF1, 0xA2, 0x2E, 0x3C, 0x28, 0x2B, 0x7C,
    0x26, 0xE9, 0xEA, 0xEB, 0xE8, 0xED, 0xEE, 0xEF, 0xEC, 0xDF, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0xAC,
    0x2D, 0x2F, 0xC2, 0xC4, 0xC0, 0xC1, 0xC3, 0xC5, 0xC7, 0xD1, 0xA6, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0xF8, 0xC9, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0xD8, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xAB, 0xBB, 0xF0, 0xFD, 0xFE, 0xB1,
    0xB0, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xAA, 0xBA, 0xE6, 0xB8, 0xC6, 0xA4,
    0xB5, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xA1, 0xBF, 0xD0, 0xDD, 0xDE, 0xAE,
    0x5E, 0xA3, 0xA5, 0xB7, 0xA9, 0xA7, 0xB6, 0xBC, 0xBD, 0xBE, 0x5B, 0x5D, 0xAF, 0xA8, 0xB4, 0xD7,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xAD, 0xF4, 0xF6, 0xF2, 0xF3, 0xF5,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xB9, 0xFB, 0xFC, 0xF9, 0xFA, 0xFF,
    0x5C, 0xF7, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xB2, 0xD4, 0xD6, 0xD2, 0xD3, 0xD5,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xB3, 0xDB, 0xDC, 0xD9, 0xDA, 0x9F,
};
// clang-format on

constexpr uint8_t SUBSTITUTE = 0x1A;
constexpr char32_t ASCII_DELETE = 0x7F;

constexpr std::string_view DEFAULT_FILE = "3278xlt.tbl";
constexpr size_t LONGEST_LINE = 159;
constexpr size_t ENTRIES_PER_LINE = 16;
constexpr size_t LINES_PER_TABLE = 16;

std::optional<uint8_t> parseEntry(std::string_view word) {
    if (kernel::startsWithIgnoreCase(word, "0x")) word.remove_prefix(2);
    const auto number = kernel::parseNumber<uint64_t>(word, 16);
    if (!number) return std::nullopt;
    return static_cast<uint8_t>(*number);
}

bool readDataLine(std::string_view line, std::span<uint8_t> entries) {
    const auto words = kernel::splitWords(line);
    if (words.size() < entries.size()) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto entry = parseEntry(words[i]);
        if (!entry) return false;
        entries[i] = *entry;
    }
    return true;
}

}  // namespace

TranslateTables TranslateTables::builtIn() {
    TranslateTables tables;
    tables.toEbcdic.fill(ebcdic::BLANK);
    tables.toAscii.fill(SUBSTITUTE);
    for (size_t code = 0; code < CP037_TO_UNICODE.size(); ++code) {
        const auto ascii = kernel::unicodeToCp850(CP037_TO_UNICODE[code]);
        if (!ascii || CP037_TO_UNICODE[code] == ASCII_DELETE) continue;
        tables.toAscii[code] = *ascii;
        if (!kernel::isControl(*ascii)) tables.toEbcdic[static_cast<uint8_t>(*ascii)] = code;
    }
    return tables;
}

void TranslateTables::useAlternateBrackets() {
    toAscii[0xAD] = '[';
    toAscii[0xBD] = ']';
    toAscii[0x66] = '\\';
}

TranslateResult ReadTranslateFile(std::string_view content, TranslateTables& tables) {
    size_t taken = 0;
    for (const std::string& line : linePieces(content, LONGEST_LINE)) {
        if (line.starts_with(';')) continue;
        if (taken == 2 * LINES_PER_TABLE) return TranslateResult::UnexpectedFormat;
        const std::span table = taken < LINES_PER_TABLE ? tables.toEbcdic : tables.toAscii;
        if (!readDataLine(line, table.subspan(taken % LINES_PER_TABLE * ENTRIES_PER_LINE, ENTRIES_PER_LINE))) {
            return TranslateResult::UnexpectedFormat;
        }
        ++taken;
    }
    return TranslateResult::Loaded;
}

TranslateResult LoadTranslateTable(const std::optional<std::string>& name, TranslateTables& tables) {
    if (!name) return TranslateResult::NotSpecified;
    if (!name->empty()) {
        if (const auto content = kernel::readFile(*name)) return ReadTranslateFile(*content, tables);
    }
    const auto etc = kernel::getEnvironment("ETC");
    if (etc) {
        const auto content = kernel::readFile(kernel::joinPath(*etc, name->empty() ? DEFAULT_FILE : *name));
        if (content) return ReadTranslateFile(*content, tables);
    }
    if (name->empty()) return TranslateResult::Loaded;
    return etc ? TranslateResult::NotFound : TranslateResult::NotFoundWithoutEtc;
}

std::string describe(TranslateResult result, std::string_view name) {
    switch (result) {
        case TranslateResult::NotFound: return kernel::format("Translate file %s not found.", name);
        case TranslateResult::NotFoundWithoutEtc:
            return kernel::format("Translate file %s not found.  ETC environmental variable is not set.", name);
        case TranslateResult::CannotOpen: return kernel::format("Unable to open translate file %s.", name);
        case TranslateResult::UnexpectedFormat:
            return kernel::format("Translate file %s is in unexpected format. Unable to read file.", name);
        case TranslateResult::NotSpecified: return "Translate file not specified.";
        default: return "Unable to load translate table.";
    }
}

}  // namespace tn5250
