// The text of the settings file, to and from what it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browser/config/settings.h"
#include "browser/config/viewer_table.h"

namespace browser {

struct Favourite {
    std::string title;
    std::string address;

    bool operator==(const Favourite&) const = default;
};

struct IniContents {
    IniSettings settings;
    ViewerTable viewerTable;
    std::vector<Favourite> quickList;
};

// Lays the file's values over `contents`. Returns one message for the user per bad line.
std::vector<std::string> ParseIniFile(std::string_view text, IniContents& contents);
std::string WriteIniFile(const IniContents& contents);

}  // namespace browser
