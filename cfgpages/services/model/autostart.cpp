#include "cfgpages/services/model/autostart.h"

#include <span>

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "platform/kernel/text.h"

namespace cfgpages::services {
namespace {

struct Keyword {
    std::string_view word;
    ServiceField service;
};

// The first keyword found anywhere in a line decides, so "tftpd" must come before "ftpd".
constexpr Keyword PROGRAM_KEYWORDS[] = {
    {"inetd", &start_data::inetd},
    {"telnetd", &start_data::telnetd},
    {"tftpd", &start_data::tftpd},
    {"ftpd", &start_data::ftpd},
    {"rexecd", &start_data::rexecd},
    {"rshd", &start_data::rshd},
    {"lpd", &start_data::lpd},
    {"tavrow", &start_data::xServer},
    {"xinit.cmd", &start_data::xServer},
    {"talkd", &start_data::talkd},
    {"portmap", &start_data::portmap},
    {"nfsd", &start_data::nfsServer},
    {"nfsstart.exe", &start_data::nfsClient},
    {"nfsstart.cmd", &start_data::nfsClient},
    {"routed", &start_data::routed},
    {"sendmail", &start_data::sendmail},
    {"quillark", &start_data::newsReader},
    {"seravin", &start_data::mailApplication},
    {"lprportd", &start_data::lprportd},
    {"snmpd", &start_data::snmpd},
};

constexpr Keyword INETD_KEYWORDS[] = {
    {"telnet", &start_data::telnetd}, {"tftp", &start_data::tftpd}, {"ftp", &start_data::ftpd},
    {"exec", &start_data::rexecd},    {"shell", &start_data::rshd}, {"printer", &start_data::lpd},
};

constexpr ServiceField SERVICES_WITH_PARAMETERS[] = {
    &start_data::telnetd, &start_data::ftpd,      &start_data::tftpd,  &start_data::rexecd,   &start_data::lpd,
    &start_data::xServer, &start_data::nfsClient, &start_data::routed, &start_data::sendmail, &start_data::newsReader,
};

const Keyword* firstKeywordIn(std::string_view line, std::span<const Keyword> keywords) {
    const std::string lower = kernel::toLower(line);
    for (const Keyword& keyword : keywords) {
        if (contains(lower, keyword.word)) return &keyword;
    }
    return nullptr;
}

struct StartLine {
    bool commentedOut = false;
    bool minimized = false;
    std::string prefix;
    std::string parameters;
};

// Empty when the line only mentions the program and does not start it.
std::optional<StartLine> parseStartLine(std::string_view program, std::string_view text) {
    StartLine line;
    LineScanner scanner(text);
    line.commentedOut = scanner.accept("rem ");
    const bool canMinimize = scanner.accept("start ") || scanner.accept("call ");
    if (canMinimize || scanner.accept("detach ")) {
        line.minimized = canMinimize && scanner.accept("/min ");
        line.prefix = scanner.rest().substr(0, kernel::toLower(scanner.rest()).find(program));
        scanner.skip(line.prefix.size());
        if (contains(line.prefix, ICONIFY_OPTION)) line.minimized = true;
    }
    if (!scanner.accept(program)) return std::nullopt;
    scanner.accept(".exe");
    scanner.accept(" ");
    line.parameters = kernel::trimRight(scanner.rest());
    return line;
}

// A line that is commented out changes no flag, but a service that is switched off keeps its parameters through it.
void process_start_line(const Keyword& keyword, std::string_view text, start_data& start) {
    const std::optional<StartLine> line = parseStartLine(keyword.word, text);
    if (!line) return;
    Service& service = start.*keyword.service;
    if (!line->prefix.empty()) service.prefix = line->prefix;
    if (!line->parameters.empty() && takesParameters(keyword.service)) service.parameters = line->parameters;
    if (line->commentedOut) return;

    service.autostart = true;
    if (line->minimized && keyword.service != &start_data::inetd) service.minimized = true;
    if (std::ranges::count(INETD_SERVERS, keyword.service) != 0) {
        service.via_inetd = false;
        service.foreground = true;
    }
}

void readInetdList(start_data& start) {
    const std::string path = joinPath(systemInfo.etc_directory, INETD_FILE);
    trace("Between tcpstart.cmd and inetd.lst \n");
    tracef("Inetd.lst = %s. \n", path);
    const bool found = readLines(AUTOSTART_DESCRIPTION, path, [&](const std::string& line) {
                           if (const ServiceField server = inetdServerOf(line)) {
                               (start.*server).autostart = true;
                               (start.*server).via_inetd = true;
                           }
                       }).has_value();
    if (!found) trace("INETD.LST does not exist. \n");
}

}  // namespace

void init_start(start_data& start) {
    trace("Initialize start data. \n");
    start = {};
    for (const ServiceField server : INETD_SERVERS) (start.*server).via_inetd = true;
    start.xServer.parameters = "-nocopyright";
    start.routed.parameters = "-q";
    start.sendmail.parameters = "-bd -q30m";
    trace("Done start init. \n");
}

ServiceField inetdServerOf(std::string_view line) {
    const Keyword* keyword = firstKeywordIn(line, INETD_KEYWORDS);
    return keyword ? keyword->service : nullptr;
}

ServiceField startedServiceOf(std::string_view line) {
    const Keyword* keyword = firstKeywordIn(line, PROGRAM_KEYWORDS);
    return keyword && parseStartLine(keyword->word, line) ? keyword->service : nullptr;
}

bool takesParameters(ServiceField service) {
    return std::ranges::count(SERVICES_WITH_PARAMETERS, service) != 0;
}

void read_tcpstart_file(std::string_view binDirectory, start_data& start, ItemLines& lines) {
    init_start(start);
    const std::string path = joinPath(binDirectory, TCPSTART_FILE);
    const auto text = readLines(AUTOSTART_DESCRIPTION, path, [&](const std::string& line) {
        if (const Keyword* keyword = firstKeywordIn(line, PROGRAM_KEYWORDS)) process_start_line(*keyword, line, start);
    });
    lines = ItemLines(text.value_or(""), tcpstartKey);
    readInetdList(start);
}

bool check_start(Owner& owner, const start_data& start) {
    const bool inetdNeeded = std::ranges::any_of(
        INETD_SERVERS, [&](ServiceField server) { return (start.*server).autostart && (start.*server).via_inetd; });
    if (inetdNeeded == start.inetd.autostart) return false;
    const char* question =
        inetdNeeded ? "You selected some servers to start with INETD, but did not select INETD to automatically start. "
                      "Do you want to return to QUENDRAL and correct this?"
                    : "You selected INETD to automatically start, but did not select any of the servers to "
                      "automatically start with INETD. Do you want to return to QUENDRAL and correct this?";
    return owner.confirms({question, "QUENDRAL", Buttons::YesNo, Icon::None});
}

void check_portmap(Owner& owner, const start_data& start) {
    if (!start.nfsServer.autostart || start.portmap.autostart) return;
    owner.show(
        {"NFSD needs PORTMAP to run.  Since you selected NFSD to automatically start, PORTMAP will also be selected "
         "to automatically start.",
         "QUENDRAL", Buttons::Ok, Icon::None});
}

}  // namespace cfgpages::services
