// The files that Tarvick refreshes or deletes, relative to an installation's directory.
#pragma once

#include <array>
#include <string_view>

namespace install {

template <size_t Count>
using FileList = std::array<std::string_view, Count>;

// Put back from ARCHIVE in the current installation.
inline constexpr FileList<3> REFRESH_FILES = {"bin\\quendral.exe", "bin\\inetd.exe", "help\\quendral.hlp"};

// Only the current installation keeps these.
inline constexpr FileList<9> DUPLICATE_FILES = {
    "bin\\quendral.exe", "bin\\inetd.exe",    "bin\\slip.exe",     "bin\\telnet.exe",    "bin\\ftp.exe",
    "dll\\cfgmodel.dll", "dll\\cfgpages.dll", "dll\\ostrelle.dll", "help\\quendral.hlp",
};

// The transport gets these from the current installation's ARCHIVE.
inline constexpr FileList<1> TRANSPORT_COPY_FILES = {"dll\\netstack.dll"};

inline constexpr FileList<17> OBSOLETE_FILES = {
    "bin\\oldinet.sys",  "bin\\oldif.nif",    "bin\\pellstow.exe",  "dll\\pagebase.dll",  "dll\\pagenet.dll",
    "dll\\pagemail.dll", "dll\\pageserv.dll", "help\\pagebase.hlp", "help\\pageserv.hlp", "doc\\install.doc",
    "doc\\commands.doc", "doc\\network.doc",  "doc\\changes.doc",   "bin\\snmpserv.exe",  "dll\\oldsnmp.dll",
    "service.lvl",       "bin\\oldconf.exe",
};

struct DriverPair {
    std::string_view inTcpip;
    std::string_view inTransport;
};

inline constexpr std::array<DriverPair, 2> DRIVER_PAIRS = {{
    {"bin\\inet.sys", "protocol\\inet.sys"},
    {"bin\\iflan.sys", "protocol\\iflan.sys"},
}};

// Only the transport keeps these, when it has them.
inline constexpr FileList<16> TRANSPORT_DUPLICATE_FILES = {
    "bin\\arp.exe",      "bin\\bootp.exe",    "bin\\host.exe",     "bin\\hostname.exe",
    "bin\\ifconfig.exe", "bin\\netinit.exe",  "bin\\netwait.exe",  "bin\\forward.exe",
    "bin\\nettrace.exe", "bin\\netstat.exe",  "bin\\ping.exe",     "bin\\route.exe",
    "bin\\hops.exe",     "dll\\netstack.dll", "dll\\brannock.dll", "dll\\sockvale.dll",
};

}  // namespace install
