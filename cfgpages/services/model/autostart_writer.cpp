#include <array>

#include "cfgpages/common/files/item_lines.h"
#include "cfgpages/common/files/setup_cmd.h"
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/services/model/autostart.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"

namespace cfgpages::services {
namespace {

// One service's start line and echo line in TCPSTART.CMD.
struct Block {
    ServiceField service;
    std::string_view program;
    const char* announcement;
    std::string_view inetdLine = {};
    std::string_view verb = "start ";
};

constexpr Block BLOCKS[] = {
    {&start_data::inetd, "inetd", "INET Daemon"},
    {&start_data::telnetd, "telnetd", "TELNET Daemon", "telnet tcp telnetd\n"},
    {&start_data::ftpd, "ftpd", "FTP Daemon", "ftp tcp ftpdc\n"},
    {&start_data::tftpd, "tftpd", "TFTP Daemon", "tftp udp tftpd\n"},
    {&start_data::rexecd, "rexecd", "REXEC Daemon", "exec tcp rexecd\n"},
    {&start_data::rshd, "rshd", "RSH Daemon", "shell tcp rshd\n"},
    {&start_data::lpd, "lpd", "LP Daemon", "printer tcp lpd\n"},
    {&start_data::xServer, "xinit.cmd", "X System Server"},
    {&start_data::talkd, "talkd", "TALK Daemon"},
    {&start_data::portmap, "portmap", "Portmapper"},
    {&start_data::nfsServer, "nfsd", "Network File System Server"},
    {&start_data::routed, "routed", "ROUTED"},
    {&start_data::nfsClient, "nfsstart.cmd", "Network File System Client", {}, "call "},
    {&start_data::sendmail, "sendmail", "SENDMAIL"},
    {&start_data::newsReader, "quillark", "QUILLARK"},
    {&start_data::mailApplication, "seravin", "SERAVIN"},
    {&start_data::lprportd, "lprportd", "LPRPORTD", {}, "detach "},
    {&start_data::snmpd, "snmpd", "SNMP Daemon"},
};

constexpr std::string_view NFS_CLIENT_PROGRAM = "nfsstart.exe";

// A new service line goes behind the last one in the file.
constexpr std::string_view SERVICE_GROUP = "service\t";
constexpr std::string_view START_PART = "\tstart";
constexpr std::string_view ECHO_PART = "\techo";
constexpr std::string_view FOOTER_KEY = "footer";
constexpr std::string_view FOOTER_LINE = "echo ..... FINISHED STARTING THE TCP/IP PROCESSES";

// Their minimized lines end in a blank when they have no prefix.
constexpr ServiceField TRAILING_BLANK_SERVICES[] = {&start_data::newsReader, &start_data::mailApplication,
                                                    &start_data::lprportd};

// Starting only these leaves the footer commented out.
constexpr ServiceField SERVICES_WITHOUT_FOOTER[] = {&start_data::rshd, &start_data::xServer, &start_data::portmap,
                                                    &start_data::nfsServer};

std::string activeIf(bool active, const std::string& line) {
    return active ? line : std::string(REM) + line;
}

// The settings as they take effect: inetd always runs minimized, and the NFS server needs the portmapper.
start_data effectiveSettings(start_data start) {
    start.inetd.minimized = true;
    start.portmap.autostart |= start.nfsServer.autostart;
    start.portmap.minimized |= start.nfsServer.minimized;
    return start;
}

// The NFS client comes as a program or as a command file. The program is run without a verb unless it needs one.
Block withInstalledProgram(Block block, const Service& service, std::string_view binDirectory) {
    if (block.service != &start_data::nfsClient || !kernel::fileExists(joinPath(binDirectory, NFS_CLIENT_PROGRAM)))
        return block;
    block.program = NFS_CLIENT_PROGRAM;
    block.verb = service.minimized || !service.prefix.empty() ? "start " : "";
    return block;
}

std::string startLine(const Block& block, const Service& service) {
    std::string line(block.verb);
    if (service.minimized) line += "/min ";
    line += service.prefix;
    // A prefix without a final blank is the program's directory.
    if (service.prefix.ends_with(' ')) line += ' ';
    line += block.program;
    if (takesParameters(block.service)) line += ' ' + service.parameters;
    if (service.minimized && service.prefix.empty() &&
        std::ranges::count(TRAILING_BLANK_SERVICES, block.service) != 0) {
        line += ' ';
    }
    return line;
}

std::string echoLine(const Block& block) {
    return kernel::format("echo     ..... %s Started", block.announcement);
}

std::string serviceKey(const Block& block, std::string_view part) {
    return std::string(SERVICE_GROUP) + std::string(block.program) + std::string(part);
}

// A service's start line and echo line, without line ends, for settings as they take effect.
std::array<std::string, 2> serviceLines(const Block& block, const start_data& effective,
                                        std::string_view binDirectory) {
    const Service& service = effective.*block.service;
    const bool active = service.autostart && (block.inetdLine.empty() || service.foreground);
    return {activeIf(active, startLine(withInstalledProgram(block, service, binDirectory), service)),
            activeIf(active, echoLine(block))};
}

std::string serviceBlocks(const start_data& start, std::string_view binDirectory) {
    std::string text;
    for (const Block& block : BLOCKS) {
        for (const std::string& line : serviceLines(block, start, binDirectory)) text += line + '\n';
    }
    return text;
}

bool footerActive(const start_data& start) {
    return std::ranges::any_of(BLOCKS, [&](const Block& block) {
        return (start.*block.service).autostart && std::ranges::count(SERVICES_WITHOUT_FOOTER, block.service) == 0;
    });
}

std::string callIfPresent(std::string_view binDirectory, std::string_view commandFile) {
    const std::string path = joinPath(binDirectory, commandFile);
    return kernel::format("IF EXIST %s CALL %s\n", path, path);
}

std::string tcpstartText(const start_data& start, std::string_view binDirectory) {
    const bool headerActive =
        std::ranges::any_of(BLOCKS, [&](const Block& block) { return (start.*block.service).autostart; });
    std::string text = "@echo off\n\necho CONFIGURING TCP/IP .....\n";
    text += callIfPresent(binDirectory, "B4TCP.CMD");
    text += callIfPresent(binDirectory, "SETUP.CMD");
    text += "echo ..... FINISHED CONFIGURING TCP/IP\n";
    text += activeIf(headerActive, "\n\necho STARTING THE TCP/IP PROCESSES .....\n");
    text += serviceBlocks(effectiveSettings(start), binDirectory);
    text += activeIf(footerActive(start), std::string(FOOTER_LINE)) + '\n';
    text += callIfPresent(binDirectory, "TCPEXIT.CMD");
    return text + "echo .....  EXITING TCPSTART.CMD  .....\n";
}

// The lines of the services whose settings changed, and the footer's when it is to be switched.
std::vector<ItemChange> tcpstartChanges(const start_data& start, const start_data& asRead, const ItemLines& linesAsRead,
                                        std::string_view binDirectory) {
    const start_data now = effectiveSettings(start);
    const start_data before = effectiveSettings(asRead);
    std::vector<ItemChange> changes;
    for (const Block& block : BLOCKS) {
        const auto lines = serviceLines(block, now, binDirectory);
        const auto linesBefore = serviceLines(block, before, binDirectory);
        for (std::size_t part = 0; part < lines.size(); ++part) {
            if (lines[part] == linesBefore[part]) continue;
            std::string key = serviceKey(block, part == 0 ? START_PART : ECHO_PART);
            // An echo line that is commented out says nothing, so a file without one gets none.
            if (part != 0 && lines[part].starts_with(REM) && !linesAsRead.lineOf(key)) continue;
            changes.push_back({std::move(key), lines[part], std::string(SERVICE_GROUP)});
        }
    }
    if (footerActive(start) != footerActive(asRead)) {
        changes.push_back({std::string(FOOTER_KEY), activeIf(footerActive(start), std::string(FOOTER_LINE))});
    }
    return changes;
}

bool startsThroughInetd(const Service& service) {
    return service.autostart && service.via_inetd && !service.foreground;
}

// The servers' lines follow the record, whatever the file said before; every other line stays as it was.
std::string inetdListText(std::string_view current, const start_data& start) {
    const auto serverKey = [](std::string_view line) -> std::optional<std::string> {
        const ServiceField server = inetdServerOf(line);
        const auto* block = server ? kernel::findEntry(BLOCKS, server, &Block::service) : nullptr;
        return block ? std::optional(std::string(block->program)) : std::nullopt;
    };
    const ItemLines lines(current, serverKey);
    std::vector<ItemChange> changes;
    for (const Block& block : BLOCKS) {
        if (block.inetdLine.empty()) continue;
        const std::string key(block.program);
        const bool wanted = startsThroughInetd(start.*block.service);
        if (wanted == (lines.lineOf(key) != nullptr)) continue;
        const std::string_view line = withoutLineEnd(block.inetdLine);
        changes.push_back({key, wanted ? std::optional(std::string(line)) : std::nullopt});
    }
    return applyItemChanges(current, serverKey, lines, changes,
                            [](const ItemChange&, std::string_view) { return true; });
}

bool allServersInForeground(const start_data& start) {
    return std::ranges::all_of(
        INETD_SERVERS, [&](ServiceField server) { return (start.*server).autostart && (start.*server).foreground; });
}

}  // namespace

std::optional<std::string> tcpstartKey(std::string_view text) {
    const std::string line = normalize_line(text);
    if (const ServiceField service = startedServiceOf(line)) {
        return serviceKey(*kernel::findEntry(BLOCKS, service, &Block::service), START_PART);
    }
    LineScanner scanner(line);
    scanner.accept(REM);
    const std::string_view rest = kernel::trimRight(scanner.rest());
    if (kernel::equalsIgnoreCase(rest, FOOTER_LINE)) return std::string(FOOTER_KEY);
    for (const Block& block : BLOCKS) {
        if (kernel::equalsIgnoreCase(rest, normalize_line(echoLine(block)))) return serviceKey(block, ECHO_PART);
    }
    return std::nullopt;
}

// Both files are opened before either is replaced, so that Cancel leaves the pair as it was.
SaveResult write_tcpstart_file(Owner& owner, std::string_view binDirectory, const start_data& start,
                               const start_data& asRead, const ItemLines& linesAsRead) {
    const SaveTarget target{.description = AUTOSTART_DESCRIPTION,
                            .path = joinPath(binDirectory, TCPSTART_FILE),
                            .backupPattern = joinPath(binDirectory, "TCPSTART.BK*"),
                            .kitFolder = KitFolder::Bin};
    OutputFile commands = open_write(owner, target);
    if (!commands) return commands.status();
    OutputFile inetdList = open_write(owner, {.description = AUTOSTART_DESCRIPTION,
                                              .path = joinPath(systemInfo.etc_directory, INETD_FILE),
                                              .backupPattern = joinPath(systemInfo.etc_directory, "INETD.BK*"),
                                              .kitFolder = KitFolder::Etc});
    if (inetdList.status() == SaveResult::Cancelled) return SaveResult::Cancelled;

    const std::string current = commands.currentText();
    const std::vector<ItemChange> changes = tcpstartChanges(start, asRead, linesAsRead, binDirectory);
    // Each start line of a service sets its settings in turn, so the last one wins.
    const SaveResult result = commands.replaceExactly(
        current.empty() ? tcpstartText(start, binDirectory)
                        : applyItemChanges(current, tcpstartKey, linesAsRead, changes, askWhichToKeep(owner, target),
                                           dropRepeatsOfChanges(changes)));
    if (result != SaveResult::Saved || !inetdList) return result;
    if (!allServersInForeground(start)) return inetdList.replaceExactly(inetdListText(inetdList.currentText(), start));
    eraseFile({.path = inetdList.path()});
    return SaveResult::Saved;
}

}  // namespace cfgpages::services
