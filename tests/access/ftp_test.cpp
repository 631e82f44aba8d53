#include <gtest/gtest.h>

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <map>
#include <thread>

#include "access/core/address.h"
#include "access/core/alerts.h"
#include "access/protocol/ftp.h"
#include "access/protocol/ftp_listing.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "tests/access/recorder.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/scripted_server.h"

namespace www {
namespace {

using namespace std::string_literals;
using support::Connection;
using support::ScriptedServer;
using Texts = std::vector<std::string>;

// An FTP server that answers each command from a table and serves the data of one transfer on its passive port. What
// the table lacks is answered "200 OK".
class ScriptedFtp {
public:
    using Answers = std::map<std::string, std::string>;

    ScriptedFtp(Answers answers, std::string data = "", std::string greeting = "220 Ready\r\n")
        : answers_(std::move(answers)),
          data_([this, data = std::move(data)](Connection& client) {
              if (!sendsData_) return client.stall();
              client.send(data);
          }),
          control_([this, greeting = std::move(greeting)](Connection& client) { converse(client, greeting); }) {}

    std::string authority() const { return control_.authority(); }
    uint16_t dataPort() const { return data_.port(); }
    // The commands of every connection, one line each.
    Texts commands() const {
        Texts lines;
        for (const std::string& text : control_.received()) {
            for (std::string& line : kernel::splitLines(text)) lines.push_back(std::move(line));
        }
        return lines;
    }

    std::atomic<bool> sendsData_ = true;

private:
    void converse(Connection& client, const std::string& greeting) {
        client.send(greeting);
        while (!client.hasEnded()) {
            std::string line = client.readLine();
            if (line.empty() && client.hasEnded()) break;
            std::string verb = line.substr(0, line.find(' '));
            auto found = answers_.find(line);
            if (found == answers_.end()) found = answers_.find(verb);
            std::string answer = found == answers_.end() ? "200 OK\r\n" : found->second;
            client.send(withDataPort(answer));
            if (verb == "QUIT") break;
        }
    }

    // {data} is the passive reply's six numbers, {port} their last two, {high} and {low} each of those; {high+256},
    // {high-1} and {low+256} are numbers that fold or add up to the same port.
    std::string withDataPort(std::string answer) const {
        const int high = dataPort() / 256;
        const int low = dataPort() % 256;
        const std::pair<std::string, int> bytes[] = {{"{high}", high},
                                                     {"{low}", low},
                                                     {"{high+256}", high + 256},
                                                     {"{high-1}", high - 1},
                                                     {"{low+256}", low + 256}};
        answer = kernel::replaceAll(kernel::replaceAll(answer, "{data}", "127,0,0,1,{port}"), "{port}", "{high},{low}");
        for (const auto& [name, value] : bytes) answer = kernel::replaceAll(answer, name, std::to_string(value));
        return answer;
    }

    Answers answers_;
    ScriptedServer data_;
    ScriptedServer control_;
};

const ScriptedFtp::Answers UNIX_SERVER = {
    {"USER", "331 Password\r\n"},
    {"PASS", "230 In\r\n"},
    {"PASV", "227 Entering Passive Mode ({data})\r\n"},
    {"SYST", "215 UNIX Type: L8\r\n"},
    {"LIST", "150 Here\r\n226 Done\r\n"},
    {"RETR", "150 Here\r\n226 Done\r\n"},
    {"CWD", "250 OK\r\n"},
    {"QUIT", "221 Bye\r\n"},
};

ScriptedFtp::Answers with(ScriptedFtp::Answers answers, const ScriptedFtp::Answers& changes) {
    for (const auto& [command, answer] : changes) answers[command] = answer;
    return answers;
}

class Ftp : public Recorder {
public:
    std::string emailAddress() override { return email; }
    std::optional<std::string> InputDialog(std::string_view prompt, std::string_view) override {
        shown.emplace_back(prompt);
        return answer;
    }

    std::string at(const ScriptedFtp& server, const std::string& path) const {
        return "ftp://" + server.authority() + path;
    }

    std::string email = "me@home";
    std::optional<std::string> answer;
};

TEST_F(Ftp, ListsTheLoginDirectoryWithoutChangingIt) {
    ScriptedFtp server(UNIX_SERVER, "-rw-r--r--  1 o g 5 Jan 12  1994 a\r\n");
    EXPECT_EQ(load(at(server, "/")), MSG_NONE);
    EXPECT_EQ(server.commands(), (Texts{"USER anonymous", "PASS me@home", "PASV", "SYST", "LIST", "QUIT"}));
    EXPECT_TRUE(kernel::contains(page, "<A HREF=/a>a</A>")) << page;
}

TEST_F(Ftp, TracesTheGuessOfTheServerType) {
    const std::pair<std::string, std::string> cases[] = {
        {"215 UNIX Type: L8\r\n", "FTP......... We are talking to a UNIX server\n"},
        {"215 MAC-OS TCP/ConnectII\r\n", "FTP......... We are talking to a NCSA server\n"},
        {"500 What?\r\n", "FTP......... This might be a UNIX server\n"},
        {"215 Pelorin\r\n", ""},
    };
    traceSwitch = true;
    for (const auto& [system, guess] : cases) {
        ScriptedFtp server(
            with(UNIX_SERVER, {{"SYST", system}, {"PWD", "257 \"/\"\r\n"}, {"NLST", UNIX_SERVER.at("LIST")}}));
        log.clear();
        EXPECT_EQ(load(at(server, "/")), MSG_NONE) << system;
        std::string_view traced = log;
        auto line = traced.find("FTP......... ");
        EXPECT_EQ(line == traced.npos ? "" : traced.substr(line, traced.find('\n', line) + 1 - line), guess)
            << system << log;
    }
    traceSwitch = false;
}

TEST_F(Ftp, TriesANameAsAFileThenAsADirectory) {
    ScriptedFtp server(with(UNIX_SERVER, {{"RETR pub/dir", "550 No\r\n"}, {"RETR dir", "550 No\r\n"}}));
    EXPECT_EQ(load(at(server, "/pub/dir")), MSG_NONE);
    // Each transfer command after a refused one has a data connection of its own.
    EXPECT_EQ(server.commands(), (Texts{"USER anonymous", "PASS me@home", "PASV", "RETR pub/dir", "CWD pub", "PASV",
                                        "RETR dir", "SYST", "CWD dir", "PASV", "LIST", "QUIT"}));
    EXPECT_TRUE(kernel::contains(page, "<A HREF=dir/..>Parent directory</A>")) << page;
}

TEST_F(Ftp, ComparesTheDirectoryAsTheServerNamesIt) {
    ScriptedFtp server(with(UNIX_SERVER, {{"RETR a~b/sub", "550 No\r\n"}, {"RETR sub", "550 No\r\n"}}));
    EXPECT_EQ(load(at(server, "/a~b/sub")), MSG_NONE);
    EXPECT_EQ(server.commands(), (Texts{"USER anonymous", "PASS me@home", "PASV", "RETR a~b/sub", "CWD a~b", "PASV",
                                        "RETR sub", "SYST", "CWD sub", "PASV", "LIST", "QUIT"}));
}

TEST_F(Ftp, SendsNoCommandThatAnAddressWouldBreak) {
    ScriptedFtp server(UNIX_SERVER);
    EXPECT_EQ(load("ftp://x%0d%0aDELE%20y:p%0aw@" + server.authority() + "/a%0d%0aDELE%20b.txt;type=a%0d%0aNOOP"),
              MSG_LINE_BREAK_IN_ADDRESS);
    EXPECT_EQ(server.commands(), Texts{});
}

TEST_F(Ftp, ChoosesTheTransferType) {
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"/a.txt", false, "PASV"},
        {"/a.zip", false, "TYPE I"},
        {"/a.txt", true, "TYPE I"},
        {"/a.zip;type=a", false, "TYPE A"},
        {"/a.txt;type=an", false, "TYPE A N"},
        {"/a.txt;TYPE=l8", false, "TYPE L 8"},
        {"/a.gz;type=i", false, "TYPE I"},
    };
    for (const auto& [path, saves, command] : cases) {
        ScriptedFtp server(UNIX_SERVER);
        fileNames = {support::scratchDirectory() + "/saved"};
        load(at(server, path), [saves](HTRequest& r) {
            if (saves) r.outputFormat = WWW_SAVE;
        });
        EXPECT_EQ(server.commands().at(2), command) << path;
    }
}

TEST_F(Ftp, SavesEveryByteOfAFileWhateverItsName) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "\r\n\r\r\n" + bytes;
    for (const char* path : {"/x.zip", "/x.gz", "/x.zip;type=i", "/x"}) {
        ScriptedFtp server(UNIX_SERVER, bytes);
        std::string name = support::scratchDirectory() + "/saved";
        fileNames = {name};
        EXPECT_EQ(load(at(server, path), [](HTRequest& r) { r.outputFormat = WWW_SAVE; }), MSG_NONE) << path;
        EXPECT_EQ(support::fileContent(name), bytes) << path;
    }
}

TEST_F(Ftp, LogsInWithThePasswordAfterTheLastAt) {
    ScriptedFtp server(UNIX_SERVER);
    load("ftp://me@corp:pw@" + server.authority() + "/");
    Texts commands = server.commands();
    commands.resize(2);
    EXPECT_EQ(commands, (Texts{"USER me@corp", "PASS pw"}));
}

TEST_F(Ftp, RemembersALoginForItsHostAndPortOnly) {
    ScriptedFtp first(UNIX_SERVER);
    ScriptedFtp second(UNIX_SERVER);
    load("ftp://u:secret@" + first.authority() + "/");
    load(at(first, "/"));
    load(at(second, "/"));
    EXPECT_EQ(first.commands().at(6), "USER u");
    EXPECT_EQ(first.commands().at(7), "PASS secret");
    EXPECT_EQ(second.commands().at(0), "USER anonymous");
}

TEST_F(Ftp, AsksForWhatTheAddressLacks) {
    ScriptedFtp server(with(UNIX_SERVER, {{"PASS wrong", "530 No\r\n"}}));
    logins = {{"", "wrong"}};
    EXPECT_EQ(load("ftp://u@" + server.authority() + "/"), MSG_FTP_LOGIN_FAILED);
    EXPECT_EQ(shown, (Texts{"Enter password for user u@127.0.0.1: ", "Enter username and password for 127.0.0.1"}));

    logins = {{"", "wrong"}, {"v", "right"}};
    shown.clear();
    EXPECT_EQ(load("ftp://u@" + server.authority() + "/"), MSG_NONE);
    EXPECT_EQ(shown, (Texts{"Enter password for user u@127.0.0.1: ", "Enter username and password for 127.0.0.1"}));

    email.clear();
    answer = "";
    ScriptedFtp other(UNIX_SERVER);
    EXPECT_EQ(load(at(other, "/")), MSG_FTP_NO_PASSWORD);
    EXPECT_TRUE(other.commands().empty());
}

TEST_F(Ftp, ShowsTheServersMessageAboveTheListing) {
    ScriptedFtp server(UNIX_SERVER, "", "220-Hello\r\n220-World\r\n220 Ready\r\n");
    EXPECT_EQ(load(at(server, "/")), MSG_NONE);
    EXPECT_TRUE(page.starts_with("<TITLE>Index of /</TITLE><H1>Index of /</H1><PRE>\nHello\nWorld\n</PRE>")) << page;
    EXPECT_TRUE(page.ends_with("<HR>Empty directory</PRE>")) << page;
}

TEST_F(Ftp, ConnectsOnlyToTheServerForData) {
    ScriptedFtp server(with(UNIX_SERVER, {{"PASV", "227 Entering Passive Mode (10,9,8,7,{port})\r\n"}}), "",
                       "220 Ready\r\n");
    EXPECT_EQ(load(at(server, "/")), MSG_NONE);
}

// Each reply would fold into the server's data port.
TEST_F(Ftp, RefusesAPassiveReplyWhoseNumbersAreNoBytes) {
    for (const char* numbers :
         {"127,0,0,1,{high+256},{low}", "127,0,0,1,{high-1},{low+256}", "383,0,0,1,{high},{low}"}) {
        std::string reply = kernel::format("227 Entering Passive Mode (%s)\r\n", numbers);
        ScriptedFtp server(with(UNIX_SERVER, {{"PASV", reply}, {"PORT", "500 No\r\n"}}));
        EXPECT_EQ(load(at(server, "/")), MSG_FTP_NO_DATA_CONNECTION) << numbers;
    }
}

// Gives the port of a PORT argument.
uint16_t portOf(const std::string& argument) {
    Texts numbers = kernel::split(argument, ',');
    return static_cast<uint16_t>(std::stoi(numbers.at(4)) * 256 + std::stoi(numbers.at(5)));
}

// A server that refuses PASV, and at LIST first connects to the client's port from a third address, then hands the
// port to `serve`.
ScriptedServer activeServer(const std::function<void(Connection& client, uint16_t port)>& serve) {
    return ScriptedServer([serve](Connection& client) {
        ScriptedFtp::Answers answers = with(UNIX_SERVER, {{"PASV", "502 No\r\n"}, {"LIST", "150 Here\r\n"}});
        std::string argument;
        client.send("220 Ready\r\n");
        for (std::string line = client.readLine(); !line.empty(); line = client.readLine()) {
            std::string verb = line.substr(0, line.find(' '));
            if (verb == "PORT") argument = line.substr(5);
            client.send(answers.contains(verb) ? answers[verb] : "200 OK\r\n");
            if (verb != "LIST") continue;
            auto stranger = net::Socket::tcp();
            stranger->bind({net::Address::fromOctets({127, 0, 0, 2}), 0});
            EXPECT_TRUE(stranger->connect({net::LOOPBACK, portOf(argument)}));
            stranger->sendAll("-rw-r--r--  1 o g 5 Jan 12  1994 evil\r\n");
            serve(client, portOf(argument));
        }
    });
}

TEST_F(Ftp, TakesActiveDataOnlyFromTheServer) {
    ScriptedServer control = activeServer([](Connection& client, uint16_t port) {
        auto data = net::Socket::tcp();
        EXPECT_TRUE(data->connect({net::LOOPBACK, port}));
        data->sendAll("-rw-r--r--  1 o g 5 Jan 12  1994 good\r\n");
        data->close();
        client.send("226 Done\r\n");
    });
    EXPECT_EQ(load("ftp://" + control.authority() + "/"), MSG_NONE);
    EXPECT_TRUE(kernel::contains(page, ">good</A>")) << page;
    EXPECT_FALSE(kernel::contains(page, "evil"));

    // Esc while only the stranger has connected.
    ScriptedServer halted = activeServer([](Connection&, uint16_t) { userHalt = true; });
    EXPECT_EQ(load("ftp://" + halted.authority() + "/"), MSG_USER_HALT);
}

// Like some stock servers, this one replies to a transfer only once the client has closed the data connection, and
// gives up on a client that keeps it open.
TEST_F(Ftp, ClosesTheDataConnectionBeforeItWaitsForTheReply) {
    constexpr kernel::Milliseconds LINGER{3000};
    for (const char* path : {"/", "/a.txt"}) {
        auto listener = net::Socket::tcp();
        ASSERT_TRUE(listener && listener->bind({net::LOOPBACK, 0}) && listener->listen());
        listener->setNonBlocking();
        const uint16_t port = (*listener->localEndpoint()).port;
        kernel::Event closed;
        std::jthread data([&] {
            auto isReady = [&](const net::Socket& socket) {
                auto ready = socket.wait(net::Readiness::Readable, LINGER);
                return ready && *ready;
            };
            if (!isReady(*listener)) return;
            auto client = listener->accept();
            if (!client) return;
            (void)client->sendAll("-rw-r--r--  1 o g 5 Jan 12  1994 a\r\n");
            ::shutdown(client->handle().get(), SHUT_WR);
            std::array<char, 16> rest{};
            if (!isReady(*client)) return;
            if (auto got = client->receive(rest); got && *got == 0) closed.post();
        });
        ScriptedServer control([&](Connection& client) {
            client.send("220 Ready\r\n");
            for (std::string line = client.readLine(); !line.empty(); line = client.readLine()) {
                std::string verb = line.substr(0, line.find(' '));
                if (verb == "PASV") {
                    client.send(
                        kernel::format("227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n", port / 256, port % 256));
                } else if (verb == "LIST" || verb == "RETR") {
                    client.send("150 Here\r\n");
                    client.send(closed.wait(LINGER) ? "226 Done\r\n" : "426 The data connection was left open\r\n");
                } else {
                    client.send(UNIX_SERVER.contains(verb) ? UNIX_SERVER.at(verb) : "200 OK\r\n");
                }
            }
        });
        EXPECT_EQ(load("ftp://" + control.authority() + path), MSG_NONE) << path;
    }
}

TEST_F(Ftp, FailsRatherThanWaitForDataThatNeverComes) {
    ScriptedFtp server(with(UNIX_SERVER, {{"RETR", "150 Here\r\n"}}));
    server.sendsData_ = false;
    EXPECT_EQ(load(at(server, "/a.txt")), MSG_FTP_PERMANENT_ERROR);
}

TEST_F(Ftp, KeepsItsConnectionsInSessionMode) {
    ScriptedFtp server(with(UNIX_SERVER, {{"CDUP", "250 Up\r\n"}}));
    HTFTP_enable_session();
    EXPECT_EQ(load(at(server, "/pub/a/")), MSG_NONE);
    EXPECT_EQ(load(at(server, "/pub/b/")), MSG_NONE);
    EXPECT_TRUE(HTFTP_disable_session());
    EXPECT_EQ(server.commands(), (Texts{"USER anonymous", "PASS me@home", "PASV", "SYST", "CWD pub/a", "LIST", "PASV",
                                        "CDUP", "CWD b", "LIST"}));
}

// Listing lines of the servers that have no real peer here.
TEST(FtpListing, ParsesTheLinesOfEachServerType) {
    const std::time_t now = 1767225600;  // 1 January 2026, 00:00 UTC
    struct Case {
        ServerType type;
        std::string line;
        bool gives;
        std::string name;
        unsigned mode;
        uint64_t size;
    };
    const Case cases[] = {
        {ServerType::Unix, "-rw-r--r--   1 owner    group        1234 Jan 12 12:34 a name", true, "a name", 0x81A4,
         1234},
        {ServerType::Unix, "-rw-r--r--  1 owner  1234 Jan 12 12:34 name", true, "name", 0x81A4, 1234},
        {ServerType::Unix, "-rw-r--r--  1 o g 5 Jan 12 12:34  lead.txt", true, " lead.txt", 0x81A4, 5},
        {ServerType::Unix, "-rw-r--r--  1 owner 100 1234 Jan 12 12:34 name", true, "name", 0x81A4, 1234},
        {ServerType::Unix, "lrwxrwxrwx  1 o g 7 Jan 12 12:34 name -> target", true, "name", 0xA1FF, 7},
        {ServerType::Unix, "drwsr-sr-t  2 o g 4096 Jan 12  1994 d", true, "d", 0x4FFD & ~0x12, 4096},
        {ServerType::Unix, "-rw-r--r--  1 o g 5000000000 Jan 12  1994 big", true, "big", 0x81A4, 5'000'000'000},
        {ServerType::Unix, "total 123", false, "", 0, 0},
        {ServerType::Unix, "-rw-r--r--  1 o g 5 Xyz 12 12:34 bad date", false, "", 0, 0},
        {ServerType::Unix, "-rw-r--r--  1 o g 5 Jan", false, "", 0, 0},
        {ServerType::Vms, "SUB.DIR;1  1/3  12-JAN-1994 12:34:56 [G,O] (RWED,RWED,RE,)", true, "sub", 0x4000, 512},
        {ServerType::Vms, "FILE.TAR_Z;1  4/6  12-JAN-1994 12:34:56 [G,O]", true, "file.tar_Z", 0x8000, 2048},
        {ServerType::Vms, "A.TXT;2  7  12-JAN-1994 12:34", true, "a.txt", 0x8000, 3584},
        {ServerType::Vms, "B.TXT;2  9/2  12-JAN-1994 12:34", true, "b.txt", 0x8000, 9},
        {ServerType::Vms, "B.TXT;2  9/2  31-FOO-1994 12:34", false, "", 0, 0},
        {ServerType::Vms, "Directory DISK:[PUB]", false, "", 0, 0},
        {ServerType::Pelorin, "        1234  A        08-26-94   16:42  name.txt", true, "name.txt", 0x8000, 1234},
        {ServerType::Pelorin, "           0  A        08-26-94   16:42  DIR\\SUB", true, "DIR/SUB", 0x8000, 0},
        {ServerType::Pelorin, "", true, "", 0x8000, 0},
        {ServerType::Tcpc, "folder/", true, "folder", 0x4000, 0},
        {ServerType::Ncsa, "file", true, "file", 0x8000, 0},
        {ServerType::Generic, "any line at all", true, "any line at all", 0x8000, 0},
    };
    for (const Case& c : cases) {
        HTDirEntry entry;
        EXPECT_EQ(HTFTPParseLine({c.type}, c.line, entry, now), c.gives) << c.line;
        if (!c.gives) continue;
        EXPECT_EQ(entry.name, c.name) << c.line;
        EXPECT_EQ(entry.mode, c.mode) << c.line;
        EXPECT_EQ(entry.size, c.size) << c.line;
    }
}

TEST(FtpListing, PlacesADateWithoutAYearInThePast) {
    std::tm newYear = {.tm_mday = 1, .tm_mon = 0, .tm_year = 126, .tm_isdst = -1};
    std::time_t now = std::mktime(&newYear);
    std::tm read = kernel::localTime(HTStrpTime("Dec 31 23:59", now));
    EXPECT_EQ(read.tm_year, 125);
    EXPECT_EQ(read.tm_mon, 11);
    EXPECT_EQ(read.tm_mday, 31);
    EXPECT_EQ(kernel::localTime(HTStrpTime("Jan  1  1994", now)).tm_year, 94);
    EXPECT_EQ(HTStrpTime("Feb 30 10:00", now), 0);
}

TEST(FtpListing, ReadsLocalTimesOnEitherSideOfASummerTimeChange) {
    kernel::setEnvironment("TZ", "Europe/Berlin");
    std::tm summer = {.tm_hour = 12, .tm_mday = 15, .tm_mon = 6, .tm_year = 121, .tm_isdst = -1};
    ASSERT_EQ(std::mktime(&summer), 1'626'343'200);  // 10:00 UTC: the zone is in force
    const std::pair<std::string, std::tm> cases[] = {
        {"27-MAR-2021 12:00", {.tm_min = 0, .tm_hour = 12, .tm_mday = 27, .tm_mon = 2, .tm_year = 121}},
        {"28-MAR-2021 03:30", {.tm_min = 30, .tm_hour = 3, .tm_mday = 28, .tm_mon = 2, .tm_year = 121}},
        {"15-JUL-2021 23:59", {.tm_min = 59, .tm_hour = 23, .tm_mday = 15, .tm_mon = 6, .tm_year = 121}},
        {"31-OCT-2021 01:30", {.tm_min = 30, .tm_hour = 1, .tm_mday = 31, .tm_mon = 9, .tm_year = 121}},
        {"31-OCT-2021 03:30", {.tm_min = 30, .tm_hour = 3, .tm_mday = 31, .tm_mon = 9, .tm_year = 121}},
        {"15-JAN-2021 00:00", {.tm_min = 0, .tm_hour = 0, .tm_mday = 15, .tm_mon = 0, .tm_year = 121}},
    };
    for (auto [text, fields] : cases) {
        fields.tm_isdst = -1;
        EXPECT_EQ(HTVMSStrpTime(text), std::mktime(&fields)) << text;
    }
    EXPECT_EQ(HTVMSStrpTime("29-FEB-2021 12:00"), 0);
}

TEST(FtpListing, WritesSizesAndPermissionsInTheirColumns) {
    const std::pair<uint64_t, std::string> sizes[] = {
        {0, "    0K"},          {999, "    1K"},           {1000, "    1K"},          {1'048'576, "  1.1M"},
        {20'971'520, "   20M"}, {5'368'709'120, "  5.0G"}, {4'294'967'296, "  4.0G"},
    };
    for (const auto& [size, text] : sizes) EXPECT_EQ(HTDirSizeString(size), text) << size;
    EXPECT_EQ(HTDirModeString(HTDirParseMode("-rwsr-Sr-T"), listing::EVERYTHING), "-rwsr-Sr-T");
    EXPECT_EQ(HTDirModeString(HTDirParseMode("drwx"), listing::SIZE_AND_DATE), "d         ");
}

class FtpPage : public Recorder {
public:
    int browse(const std::string& address, const ListingFormat& format, Texts lines) {
        page.clear();
        request = HTRequest_new();
        request->anchor = HTAnchor_parent(HTAnchor_findAddress(address));
        return HTFTPBrowseDirectory(*request, HTUnEscape(HTParse(address, "", PARSE_PATH | PARSE_PUNCTUATION)), format,
                                    "", [&, next = size_t{0}](HTDirEntry& entry) mutable {
                                        if (next == lines.size()) return 0;
                                        HTFTPParseLine(format, lines[next++], entry, std::time(nullptr));
                                        return 1;
                                    });
    }
};

TEST_F(FtpPage, SortsNamesAndCutsLongOnes) {
    const ListingFormat generic{ServerType::Generic};
    EXPECT_EQ(browse("ftp://h/pub/dir/", generic,
                     {".", "..", "beta", "Alpha", "gamma", "..", std::string(30, 'f'), "with space"}),
              HT_LOADED);
    EXPECT_TRUE(kernel::contains(page, " Name" + std::string(19, ' ') + "Permission \n")) << page;
    for (const char* wanted :
         {"<A HREF=..>Parent directory</A>\n", "<A HREF=./..>..</A>\n", "<A HREF=./Alpha>Alpha</A>\n",
          "<A HREF=./with%20space>with space</A>\n<HR>6 files</PRE>"}) {
        EXPECT_TRUE(kernel::contains(page, wanted)) << wanted << "\n" << page;
    }
    EXPECT_LT(page.find("Alpha"), page.find("beta"));
    EXPECT_LT(page.find("beta"), page.find("gamma"));
    EXPECT_TRUE(kernel::contains(page, ">" + std::string(21, 'f') + "></A>"));

    const ListingFormat vms{ServerType::Vms, true, listing::SIZE_AND_DATE};
    EXPECT_EQ(browse("ftp://h/", vms, {"SUB" + std::string(27, 'D') + ".DIR;1 1/3 12-JAN-1994 12:34"}), HT_LOADED);
    EXPECT_TRUE(kernel::contains(page, ">sub" + std::string(17, 'd') + ">/</A> 12-Jan-94 12:34      - d         \n"))
        << page;
    EXPECT_TRUE(kernel::contains(page, "<HR>1 file</PRE>"));
    EXPECT_FALSE(kernel::contains(page, "Parent directory"));
}

TEST_F(FtpPage, LeadsToTheParentOfANameThatNeedsEscaping) {
    const std::pair<std::string, std::string> cases[] = {
        {"ftp://h/a%23b", "a%23b/.."},
        {"ftp://h/pub/q%3Fdir", "q%3Fdir/.."},
        {"ftp://h/pub/with%20space%25", "with%20space%25/.."},
        {"ftp://h/a%23b/", ".."},
    };
    for (const auto& [address, up] : cases) {
        EXPECT_EQ(browse(address, {ServerType::Generic}, {"x"}), HT_LOADED);
        EXPECT_TRUE(kernel::contains(page, "<A HREF=" + up + ">Parent directory</A>")) << address << "\n" << page;
        EXPECT_EQ(HTParse(up, address, PARSE_ALL), address.substr(0, address.rfind('/', address.size() - 2)));
    }
}

TEST_F(FtpPage, LinksANameThatBeginsWithABlankWhole) {
    const ListingFormat unix{ServerType::Unix, true, listing::EVERYTHING};
    EXPECT_EQ(
        browse("ftp://h/", unix, {"-rw-r--r-- 1 o g 5 Jan 12  1994   lead.txt", "-rw-r--r-- 1 o g 5 Jan 12  1994 b"}),
        HT_LOADED);
    EXPECT_TRUE(kernel::contains(page, "<A HREF=/%20%20lead.txt>lead.txt</A>        ")) << page;
    EXPECT_LT(page.find("b</A>"), page.find("lead.txt</A>"));
}

TEST_F(FtpPage, CutsOwnerAndGroupToTheirColumns) {
    const ListingFormat unix{ServerType::Unix, true, listing::EVERYTHING};
    EXPECT_EQ(browse("ftp://h/pub", unix, {"-rw-r--r-- 12 averyverylongowner grp 5 Jan 12  1994 a"}), HT_LOADED);
    EXPECT_TRUE(kernel::contains(page,
                                 "<A HREF=pub/a>a</A>               12-Jan-94 00:00     1K -rw-r--r--   12 "
                                 "averyver grp     \n"))
        << page;
}

// On the control connection and on the data connection of a listing.
TEST_F(Ftp, GivesUpOnALineWithoutEnd) {
    std::string welcome;
    while (welcome.size() <= 2 * LONGEST_LINE) welcome += "220-Welcome\r\n";
    const std::string entry = "-rw-r--r--  1 o g 5 Jan 12  1994 ";
    const std::string listing =
        entry + "one\r" + entry + "two\r\n" + entry + std::string(LONGEST_LINE, 'x') + "\r\n" + entry + "after\r\n";
    ScriptedFtp endlessReply(UNIX_SERVER, "", welcome + "220 Ready\r\n");
    ScriptedFtp longReply(UNIX_SERVER, "", "220 " + std::string(LONGEST_LINE, 'x') + "\r\n");
    ScriptedFtp longListing(UNIX_SERVER, listing);
    const std::pair<const ScriptedFtp*, int> cases[] = {
        {&endlessReply, MSG_FTP_ENDLESS_REPLY}, {&longReply, MSG_LINE_TOO_LONG}, {&longListing, MSG_LINE_TOO_LONG}};
    for (const auto& [server, message] : cases) EXPECT_EQ(load(at(*server, "/")), message) << message;
    // The page keeps what was listed before the line; a file of it is not kept, nor asked for.
    for (const char* name : {">one</A>", ">two</A>", "<HR>2 files</PRE>"}) {
        EXPECT_TRUE(kernel::contains(page, name)) << name << "\n" << page.substr(0, 2000);
    }
    EXPECT_FALSE(kernel::contains(page, "after"));
    fileNames = {support::scratchDirectory() + "/listing.txt"};
    EXPECT_EQ(load(at(longListing, "/"), [](HTRequest& r) { r.outputFormat = WWW_SAVE; }), MSG_LINE_TOO_LONG);
    EXPECT_FALSE(kernel::fileExists(support::scratchDirectory() + "/listing.txt"));
    EXPECT_EQ(fileNames.size(), 1U);
}

TEST(FtpReplies, ReadCodesAndMessages) {
    const std::tuple<std::string, int, std::string> cases[] = {
        {"220 Ready\r\n", 220, ""},
        {"220-Hello\r\n220-World\r\n220 Ready\r\n", 220, "Hello\nWorld\n"},
        {"230-One\r\n  indented\r\n230 End\r\n", 230, "One\n  indented\n"},
        {"220-x\r\n220 \r\n", 220, "x\n"},
    };
    for (const auto& [text, code, welcome] : cases) {
        TextSource source(text);
        auto reply = HTFTP_readReply(source);
        ASSERT_TRUE(reply) << text;
        EXPECT_EQ(reply->code, code);
        EXPECT_EQ(HTFTP_welcomeMessage(reply->text), welcome) << text;
    }
    for (const char* bad : {"", "Ready\r\n", "220-cut\r\n220-off", "220"}) {
        TextSource source(bad);
        EXPECT_FALSE(HTFTP_readReply(source)) << bad;
    }
}

}  // namespace
}  // namespace www
