// The settings on disk: the settings file and the two user files that it names. An empty path stands for vantrel.ini
// in the ETC directory. Trouble comes back as texts for the warning box.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/config/ini_file.h"
#include "browser/config/type_files.h"

namespace browser {

struct StartupSettings {
    IniContents contents;
    std::vector<MailcapLine> extraViewers;  // for the types that the viewer table lacks
    std::vector<ExtMapLine> extraSuffixes;
    std::vector<std::string> warnings;
};

// The defaults, overlaid by the connection profile, the settings file and the mailcap file, in that order.
StartupSettings ReadSettings(std::string_view path, ScreenSize screen);
// A failure leaves the old file as it was and returns the warning.
[[nodiscard]] std::optional<std::string> SaveSettings(std::string_view path, const IniContents& contents);

}  // namespace browser
