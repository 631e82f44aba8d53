// The user's mailcap and extension-map files, which add to the content types that the browser knows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browser/config/viewer_table.h"

namespace browser {

struct MailcapLine {
    std::string mimeType;
    std::string command;
};

struct ExtMapLine {
    std::string mimeType;
    std::vector<std::string> extensions;
};

// Takes the next line that is neither blank nor a comment off the front of `text`, and returns it without its end.
std::optional<std::string_view> ReadMailcapLine(std::string_view& text);
std::optional<MailcapLine> ParseMailcapLine(std::string_view line);
std::optional<ExtMapLine> ParseExtMapLine(std::string_view line);

// A type that the table has changes its row. Returns the lines for all other types.
std::vector<MailcapLine> ReadMailcap(std::string_view text, ViewerTable& viewerTable);
std::vector<ExtMapLine> ReadExtMap(std::string_view text);
// Local, FTP and Gopher documents whose names end in one of a line's extensions get that line's type. Main thread,
// before the first load.
void RegisterExtMap(std::span<const ExtMapLine> lines);

}  // namespace browser
