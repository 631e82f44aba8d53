#include "cfgpages/services/model/services_files.h"

#include <array>
#include <set>
#include <tuple>

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/services/model/list_file.h"
#include "platform/kernel/format.h"

namespace cfgpages::services {
namespace {

constexpr std::string_view RESOLV_FILE = "RESOLV";
constexpr std::string_view DOMAIN_KEY = "domain";
constexpr std::string_view NAMESERVER_GROUP = "nameserver ";
constexpr std::size_t ADDRESS_WIDTH = 17;
constexpr std::size_t NAMES_WIDTH = 40;

constexpr std::string_view TRUSERS_FILE = "TRUSERS";
constexpr std::string_view TRUSERS_READ_DESCRIPTION = "Retrieving FTP Users";
constexpr std::string_view USER_KEYWORD = "user:";

// An FTP user's entry is a user line, a line of the directories it may read and one of those it may write.
constexpr std::string_view USER_PARTS[] = {"user", "rd", "wr"};
constexpr std::size_t USER_PART_COUNT = std::size(USER_PARTS);

std::array<std::string, USER_PART_COUNT> ftpUserLines(const ftp_user_entry& user) {
    return {kernel::format("user: %s %s ", user.name, user.password),
            kernel::format(user.denyRead ? "rd^: %s" : "rd: %s", user.readDirectories),
            kernel::format(user.denyWrite ? "wr^: %s" : "wr: %s", user.writeDirectories)};
}

std::string ftpUserKey(std::string_view name, std::string_view part) {
    return std::string(name) + '\t' + std::string(part);
}

struct AccessLine {
    std::string_view keyword;
    std::string_view part;
    std::string ftp_user_entry::*directories;
    bool ftp_user_entry::*deny;
    bool denies;
};

constexpr AccessLine ACCESS_LINES[] = {
    {"rd:", "rd", &ftp_user_entry::readDirectories, &ftp_user_entry::denyRead, false},
    {"rd^:", "rd", &ftp_user_entry::readDirectories, &ftp_user_entry::denyRead, true},
    {"wr:", "wr", &ftp_user_entry::writeDirectories, &ftp_user_entry::denyWrite, false},
    {"wr^:", "wr", &ftp_user_entry::writeDirectories, &ftp_user_entry::denyWrite, true},
};

// The user line's name and password; nothing for a line of another kind.
std::optional<ftp_user_entry> readUserLine(LineScanner& line) {
    if (!line.accept(USER_KEYWORD)) return std::nullopt;
    line.accept(" ");
    ftp_user_entry user;
    user.name = line.takeField();
    user.password = line.takeWord();
    return user;
}

const AccessLine* readAccessLine(LineScanner& line, ftp_user_entry& user) {
    for (const AccessLine& access : ACCESS_LINES) {
        if (!line.accept(access.keyword)) continue;
        line.accept(" ");
        user.*access.directories = valueToLineEnd(line.rest());
        user.*access.deny = access.denies;
        return &access;
    }
    return nullptr;
}

// The lines of each user that the reader takes: those of a user without a password, or of a user's second entry, are
// of no item, as they are of none in the list.
KeyOfLine ftpUserKeyOf() {
    return [user = std::optional<std::string>(),
            taken = std::set<std::string>()](std::string_view text) mutable -> std::optional<std::string> {
        const std::string normalized = normalize_line(text);
        LineScanner line(normalized);
        if (const auto named = readUserLine(line)) {
            user.reset();
            if (named->lacksPassword() || !taken.insert(named->name).second) return std::nullopt;
            user = named->name;
            return ftpUserKey(*user, USER_PARTS[0]);
        }
        ftp_user_entry ignored;
        const AccessLine* access = readAccessLine(line, ignored);
        return access && user ? std::optional(ftpUserKey(*user, access->part)) : std::nullopt;
    };
}

std::vector<ItemChange> ftpUserChanges(const std::vector<ftp_user_entry>& asRead,
                                       const std::vector<ftp_user_entry>& users) {
    const auto find = [](const std::vector<ftp_user_entry>& in, const ftp_user_entry& user) {
        return std::ranges::find(in, user.name, &ftp_user_entry::name);
    };
    std::vector<ItemChange> changes;
    for (const ftp_user_entry& user : asRead) {
        if (find(users, user) != users.end()) continue;
        for (std::string_view part : USER_PARTS) changes.push_back({ftpUserKey(user.name, part), std::nullopt});
    }
    for (const ftp_user_entry& user : users) {
        const auto read = find(asRead, user);
        const auto lines = ftpUserLines(user);
        for (std::size_t part = 0; part < USER_PART_COUNT; ++part) {
            if (read != asRead.end() && ftpUserLines(*read)[part] == lines[part]) continue;
            changes.push_back({ftpUserKey(user.name, USER_PARTS[part]), lines[part], ftpUserKey(user.name, "")});
        }
    }
    return changes;
}

constexpr ListFile<pinghost_entry> PINGHOST_FILE{
    .name = "PINGHOST.LST",
    .readDescription = "Retrieving PINGHOST Data",
    .writeDescription = "Pinghost List Data",
    .parse =
        [](LineScanner& line) {
            std::string address = line.takeField();
            return pinghost_entry{std::move(address), valueToLineEnd(line.rest())};
        },
    .format =
        [](const pinghost_entry& host) {
            return joinColumns({{host.address, ADDRESS_WIDTH}, {host.description}});
        },
    .commentMark = "#",
};

constexpr std::string_view HOSTS_COMMENT_MARK = "#";

host_entry parseHostFields(LineScanner& line) {
    host_entry host;
    host.address = line.takeField();
    host.name = line.takeField();
    host.aliases = valueToLineEnd(line.takeUntil(HOSTS_COMMENT_MARK));
    line.skip();
    host.comment = valueToLineEnd(line.rest());
    return host;
}

host_entry parseHost(LineScanner& line) {
    const std::string_view text = line.rest();
    host_entry host = parseHostFields(line);
    if (text.starts_with(HOSTS_COMMENT_MARK)) host.commentLine = valueToLineEnd(text);
    return host;
}

bool isUnchangedCommentLine(const host_entry& host) {
    if (host.commentLine.empty()) return false;
    LineScanner line(host.commentLine);
    const host_entry read = parseHostFields(line);
    return std::tie(read.address, read.name, read.aliases, read.comment) ==
           std::tie(host.address, host.name, host.aliases, host.comment);
}

std::string formatHost(const host_entry& host) {
    if (isUnchangedCommentLine(host)) return host.commentLine;
    const std::string comment = host.comment.empty() ? "" : std::string(HOSTS_COMMENT_MARK) + host.comment;
    return joinColumns(
        {{host.address, ADDRESS_WIDTH}, {host.name, NAMES_WIDTH}, {host.aliases, NAMES_WIDTH}, {comment}});
}

constexpr ListFile<host_entry> HOSTS_FILE{"HOSTS", "Retrieving HOSTS Data", "Hosts Data", parseHost, formatHost};

rhost_entry parseRemoteHost(LineScanner& line) {
    rhost_entry entry;
    entry.host = line.takeUntil(". ");
    if (line.accept(".")) entry.domain = line.takeWord();
    line.skip();
    entry.user = line.takeWord();
    return entry;
}

std::string formatRemoteHost(const rhost_entry& entry) {
    return entry.user.empty() ? entry.qualifiedHost() : entry.qualifiedHost() + ' ' + entry.user;
}

constexpr ListFile<rhost_entry> RHOSTS_FILE{"RHOSTS", "Retrieving RHOSTS Data", "Rhosts Data", parseRemoteHost,
                                            formatRemoteHost};

std::string nameserverKey(std::string_view address) {
    return std::string(NAMESERVER_GROUP) + std::string(address);
}

// The resolver's lines that the page shows: the first domain line, and a name server line for each address.
std::optional<std::string> resolverKey(std::string_view text) {
    const std::string normalized = normalize_line(text);
    LineScanner line(normalized);
    if (line.accept("domain ")) return std::string(DOMAIN_KEY);
    if (!line.accept("nameserver ") || !line.skipToDigit()) return std::nullopt;
    // Malformed addresses were reported when the file was read.
    struct : Owner {
        Answer show(const Box&) override { return Answer::Ok; }
    } nobody;
    return nameserverKey(get_ip_address(nobody, line, "NAMESERVER"));
}

}  // namespace

void read_trusers_file(std::string_view etcDirectory, services_data& services) {
    ftp_user_entry user;
    const auto finishUser = [&] {
        if (!user.lacksPassword()) appendUnique(services.ftpUsers.value, user);
        user = {};
    };
    const auto text =
        readLines(TRUSERS_READ_DESCRIPTION, joinPath(etcDirectory, TRUSERS_FILE), [&](const std::string& text) {
            LineScanner line(text);
            if (auto named = readUserLine(line)) {
                finishUser();
                user = std::move(*named);
            } else {
                readAccessLine(line, user);
            }
        });
    finishUser();
    services.ftpUserLines = ItemLines(text.value_or(""), ftpUserKeyOf());
}

void read_resolv_file(Owner& owner, std::string_view etcDirectory, services_data& services) {
    const auto text = open_read("Retrieving Nameserver Data", joinPath(etcDirectory, RESOLV_FILE));
    if (!text) return;
    for (const std::string& read : linesWithEnds(*text, MAX_LINE_LENGTH)) {
        const std::string normalized = normalize_line(read);
        LineScanner line(normalized);
        if (line.accept("domain ")) {
            if (services.domain.value.empty()) services.domain.value = line.takeWord();
        } else if (line.accept("nameserver ") && line.skipToDigit()) {
            appendUnique(services.nameServers.value, {get_ip_address(owner, line, "NAMESERVER")});
        }
    }
    services.resolverLines = ItemLines(*text, resolverKey);
}

void read_pinghost_file(std::string_view etcDirectory, services_data& services) {
    PINGHOST_FILE.read(etcDirectory, services.pingHosts.value, services.pingHostLines);
}

void read_hosts_file(std::string_view etcDirectory, services_data& services) {
    HOSTS_FILE.read(etcDirectory, services.hosts.value, services.hostLines);
}

void read_rhosts_file(std::string_view etcDirectory, services_data& services) {
    RHOSTS_FILE.read(etcDirectory, services.remoteHosts.value, services.remoteHostLines);
}

SaveResult write_trusers_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                              const services_data& asRead) {
    const SaveTarget target{.description = "FTP Users File",
                            .path = joinPath(etcDirectory, TRUSERS_FILE),
                            .kitFolder = KitFolder::Etc,
                            .secret = true};
    const std::vector<ftp_user_entry>& users = services.ftpUsers.value;
    if (users.empty()) return eraseFile(target);
    std::string whole;
    for (const ftp_user_entry& user : users) {
        for (const std::string& line : ftpUserLines(user)) whole += line + '\n';
        whole += '\n';
    }
    const std::vector<ItemChange> changes = ftpUserChanges(asRead.ftpUsers.value, users);
    // The reader takes the last of a user's lines of one kind.
    return writeItemChanges(owner, target, whole, ftpUserKeyOf(), asRead.ftpUserLines, changes,
                            dropRepeatsOfChanges(changes));
}

SaveResult write_resolv_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                             const services_data& asRead) {
    const std::string path = joinPath(etcDirectory, RESOLV_FILE);
    backup(owner,
           {.description = "FTP Nameserver Data", .path = path, .backupPattern = joinPath(etcDirectory, "RESOLV.BK*")});

    const SaveTarget target{.description = "Nameserver Data", .path = path, .kitFolder = KitFolder::Etc};
    if (services.domain.value.empty() && services.nameServers.value.empty()) return eraseFile(target);
    std::vector<ItemChange> changes;
    if (services.domain.value != asRead.domain.value) {
        changes.push_back(
            {std::string(DOMAIN_KEY), services.domain.value.empty()
                                          ? std::nullopt
                                          : std::optional(kernel::format("domain %s", services.domain.value))});
    }
    const auto has = [](const std::vector<nameserver_entry>& servers, const nameserver_entry& server) {
        return std::ranges::find(servers, server) != servers.end();
    };
    for (const nameserver_entry& server : asRead.nameServers.value) {
        if (!has(services.nameServers.value, server)) changes.push_back({nameserverKey(server.address), std::nullopt});
    }
    for (const nameserver_entry& server : services.nameServers.value) {
        if (has(asRead.nameServers.value, server)) continue;
        changes.push_back({nameserverKey(server.address), kernel::format("nameserver %s", server.address),
                           std::string(NAMESERVER_GROUP)});
    }
    return rewriteExactly(owner, target, [&](std::string_view current) {
        return applyItemChanges(current, resolverKey, asRead.resolverLines, changes, askWhichToKeep(owner, target));
    });
}

SaveResult write_pinghost_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                               const services_data& asRead) {
    return PINGHOST_FILE.write(owner, etcDirectory, asRead.pingHosts.value, services.pingHosts.value,
                               asRead.pingHostLines);
}

SaveResult write_hosts_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                            const services_data& asRead) {
    return HOSTS_FILE.write(owner, etcDirectory, asRead.hosts.value, services.hosts.value, asRead.hostLines);
}

SaveResult write_rhosts_file(Owner& owner, std::string_view etcDirectory, const services_data& services,
                             const services_data& asRead) {
    return RHOSTS_FILE.write(owner, etcDirectory, asRead.remoteHosts.value, services.remoteHosts.value,
                             asRead.remoteHostLines);
}

}  // namespace cfgpages::services
