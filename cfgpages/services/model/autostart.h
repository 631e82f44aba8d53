// Which services the stack starts at boot and how: TCPSTART.CMD, and INETD.LST for those started on demand.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cfgpages/common/files/config_file.h"

namespace cfgpages::services {

inline constexpr std::size_t MAX_PARAMETERS_LENGTH = 100;

struct Service {
    bool autostart = false;
    // Only for the servers that inetd can start. When both are set, `foreground` wins.
    bool via_inetd = false;
    bool foreground = false;
    bool minimized = false;
    // What stands between the verb and the program name, such as a directory; no page shows it.
    std::string prefix;
    std::string parameters;

    bool operator==(const Service&) const = default;
};

struct start_data {
    Service inetd, telnetd, ftpd, tftpd, rexecd, rshd, lpd;
    Service xServer, talkd, portmap, nfsServer, nfsClient, routed;
    Service sendmail, newsReader, mailApplication, lprportd, snmpd;

    bool operator==(const start_data&) const = default;
};

using ServiceField = Service start_data::*;

inline constexpr std::array INETD_SERVERS = {&start_data::telnetd, &start_data::ftpd, &start_data::tftpd,
                                             &start_data::rexecd,  &start_data::rshd, &start_data::lpd};

inline constexpr std::string_view TCPSTART_FILE = "TCPSTART.CMD";
inline constexpr std::string_view INETD_FILE = "INETD.LST";
inline constexpr std::string_view AUTOSTART_DESCRIPTION = "Automated Starting of Services Data";
// The X server's own way of starting minimized.
inline constexpr std::string_view ICONIFY_OPTION = "-iconify";

void init_start(start_data& start);
bool takesParameters(ServiceField service);

void read_tcpstart_file(std::string_view binDirectory, start_data& start, ItemLines& lines);
// The key of the service line, start or echo, or of the footer, that a line of TCPSTART.CMD holds.
std::optional<std::string> tcpstartKey(std::string_view line);
// The server that a line of INETD.LST starts, if any.
ServiceField inetdServerOf(std::string_view line);
// The service that a normalised line of TCPSTART.CMD starts, or would start without its REM; null for other lines.
ServiceField startedServiceOf(std::string_view line);
// TCPSTART.CMD gets the lines of the services that changed since `asRead`, and INETD.LST gets and loses only the lines
// of the servers that inetd starts; their other lines stay as they were. A missing TCPSTART.CMD is written whole.
SaveResult write_tcpstart_file(Owner& owner, std::string_view binDirectory, const start_data& start,
                               const start_data& asRead, const ItemLines& linesAsRead);

// The closing checks. `check_start` is true when the user wants to go back and make inetd agree with its servers.
bool check_start(Owner& owner, const start_data& start);
void check_portmap(Owner& owner, const start_data& start);

}  // namespace cfgpages::services
