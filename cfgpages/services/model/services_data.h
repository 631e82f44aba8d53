// What the three services pages edit, and the contact and location of the first SNMP page.
#pragma once

#include <string>
#include <utility>

#include "cfgpages/common/files/item_lines.h"
#include "cfgpages/services/model/tracked.h"

namespace cfgpages::services {

// The limits bind what is typed. A longer value that a file holds is kept whole.
inline constexpr std::size_t MAX_TEXT_LENGTH = 255;
inline constexpr std::size_t MAX_HOST_NAME_LENGTH = 75;
inline constexpr std::size_t MAX_DIRECTORIES_LENGTH = 300;
inline constexpr std::size_t MAX_CODE_PAGE_LENGTH = 8;
inline constexpr std::size_t MAX_LOGIN_LENGTH = 12;

inline constexpr int DEFAULT_LPD_PORT_COUNT = 8;

struct ftp_user_entry {
    std::string name;
    std::string password;
    // With a deny flag the directories are the only ones closed to the user, not the only ones open.
    std::string readDirectories;
    bool denyRead = false;
    std::string writeDirectories;
    bool denyWrite = false;

    bool lacksPassword() const { return password.empty() && name != "anonymous"; }
    const std::string& key() const { return name; }
    bool operator==(const ftp_user_entry&) const = default;
};

struct nameserver_entry {
    std::string address;

    const std::string& key() const { return address; }
    bool operator==(const nameserver_entry&) const = default;
};

struct pinghost_entry {
    std::string address;
    std::string description;

    const std::string& key() const { return address; }
    bool operator==(const pinghost_entry&) const = default;
};

struct host_entry {
    std::string address;
    std::string name;
    std::string aliases;
    std::string comment;
    // A comment line of the file, as it was read. Its first word is the address, as for any other line, but it is
    // told apart from other comment lines by its whole text, and written back as it was while its fields stay.
    std::string commentLine;

    const std::string& key() const { return commentLine.empty() ? address : commentLine; }
    bool operator==(const host_entry&) const = default;
};

struct rhost_entry {
    std::string host;
    std::string domain;
    std::string user;

    std::string qualifiedHost() const { return domain.empty() ? host : host + '.' + domain; }
    std::pair<std::string, std::string> key() const { return {qualifiedHost(), user}; }
    bool operator==(const rhost_entry&) const = default;
};

struct services_data {
    TrackedList<ftp_user_entry> ftpUsers;
    Tracked<std::string> hostName;
    Tracked<std::string> domain;
    TrackedList<nameserver_entry> nameServers;
    Tracked<std::string> codePage;

    TrackedList<pinghost_entry> pingHosts;
    Tracked<std::string> remotePrinter;
    Tracked<std::string> remotePrintServer;
    Tracked<int> lpdPortCount{DEFAULT_LPD_PORT_COUNT};
    Tracked<std::string> remoteUser;
    Tracked<std::string> remotePassword;

    Tracked<std::string> telnetPassword;
    Tracked<std::string> newsServer;
    TrackedList<host_entry> hosts;
    TrackedList<rhost_entry> remoteHosts;

    Tracked<std::string> contact;
    Tracked<std::string> location;

    // The X display from its colon on; no page shows it.
    std::string displaySuffix;

    // The files' lines as they were read.
    ItemLines configLines;
    ItemLines ftpUserLines;
    ItemLines resolverLines;
    ItemLines pingHostLines;
    ItemLines hostLines;
    ItemLines remoteHostLines;
};

// Each resets the group of values that one page shows.
void init_services(services_data& services);
void init_services2(services_data& services);
void init_services3(services_data& services);
void init_services4(services_data& services);

}  // namespace cfgpages::services
