// The double-byte code conversion settings of DBCSCONV.INI.
#pragma once

#include <string>
#include <string_view>

#include "cfgpages/common/files/config_file.h"

namespace cfgpages::services {

inline constexpr std::string_view JAPAN = "jp";
inline constexpr std::string_view TAIWAN = "tw";
inline constexpr std::string_view KOREA = "kr";

inline constexpr std::string_view CODE_ASCII = "ascii";
inline constexpr std::string_view CODE_VREL = "vrelcode";
inline constexpr std::string_view CODE_EUC = "euc";
inline constexpr std::string_view CODE_JIS = "jis";

// Each text is one of the constants above, or empty.
struct dbcs_data {
    std::string country;
    std::string telnet;
    std::string ftp;
    std::string ftpd;
    std::string lpr;
    std::string lpd;
    ItemLines lines;
    bool changed = false;
};

void init_dbcs(dbcs_data& dbcs);
void read_dbcs_cfg_file(std::string_view etcDirectory, dbcs_data& dbcs);
// Writes the values that changed since `asRead`; every other line stays as it is.
SaveResult write_dbcs_cfg_file(Owner& owner, std::string_view etcDirectory, const dbcs_data& dbcs,
                               const dbcs_data& asRead);

}  // namespace cfgpages::services
