#include "browser/config/type_files.h"

#include <algorithm>

#include "access/core/suffix.h"
#include "platform/kernel/text.h"

namespace browser {
namespace {

constexpr std::size_t MAX_EXTENSIONS = 16;
constexpr std::size_t MAX_EXTENSION_LENGTH = 30;
constexpr std::string_view EXTENSION_ENCODING = "binary";
constexpr float EXTENSION_QUALITY = 1.0F;

}  // namespace

std::optional<std::string_view> ReadMailcapLine(std::string_view& text) {
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(line.size() + 1, text.size()));
        if (!line.starts_with('#') && !kernel::trim(line).empty()) return kernel::trimRight(line, "\r");
    }
    return std::nullopt;
}

std::optional<MailcapLine> ParseMailcapLine(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    const std::string_view type = line.substr(0, line.find_first_of("; \t"));
    if (semicolon == std::string_view::npos || type.empty()) return std::nullopt;

    const std::string_view command = kernel::trimLeft(line.substr(semicolon + 1));
    return MailcapLine{std::string(type), std::string(command.substr(0, command.find("%s")))};
}

std::optional<ExtMapLine> ParseExtMapLine(std::string_view line) {
    std::vector<std::string> words = kernel::splitWords(line);
    if (words.size() < 2) return std::nullopt;

    ExtMapLine parsed{words.front(), {words.begin() + 1, words.end()}};
    std::erase_if(parsed.extensions, [](const std::string& word) { return word.size() > MAX_EXTENSION_LENGTH; });
    parsed.extensions.resize(std::min(parsed.extensions.size(), MAX_EXTENSIONS));
    return parsed;
}

std::vector<MailcapLine> ReadMailcap(std::string_view text, ViewerTable& viewerTable) {
    std::vector<MailcapLine> otherTypes;
    while (const auto line = ReadMailcapLine(text)) {
        auto entry = ParseMailcapLine(*line);
        if (!entry) continue;
        if (const auto row = viewerTable.FindViewerByType(entry->mimeType)) {
            viewerTable.setProgram(*row, entry->command);
        } else {
            otherTypes.push_back(std::move(*entry));
        }
    }
    return otherTypes;
}

std::vector<ExtMapLine> ReadExtMap(std::string_view text) {
    std::vector<ExtMapLine> entries;
    while (const auto line = ReadMailcapLine(text)) {
        if (auto entry = ParseExtMapLine(*line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

void RegisterExtMap(std::span<const ExtMapLine> lines) {
    for (const ExtMapLine& line : lines) {
        for (const std::string& extension : line.extensions) {
            www::HTSetSuffixType("." + extension, line.mimeType, EXTENSION_ENCODING, EXTENSION_QUALITY);
        }
    }
}

}  // namespace browser
