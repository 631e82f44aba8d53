#include <gtest/gtest.h>

#include "access/protocol/input_socket.h"
#include "platform/kernel/text.h"
#include "tests/access/recorder.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/scripted_server.h"

namespace www {
namespace {

using namespace std::string_literals;
using support::Connection;
using support::ScriptedServer;

class Gopher : public Recorder {
public:
    std::shared_ptr<HTStructured> HTML_new(HTRequest& asking, Atom input, Atom output, StreamPtr sink) override {
        return refusesPages ? nullptr : Recorder::HTML_new(asking, input, output, sink);
    }

    bool refusesPages = false;
};
using Texts = std::vector<std::string>;

ScriptedServer replying(const std::string& reply) {
    return ScriptedServer([reply](Connection& client) {
        client.readLine();
        client.send(reply);
    });
}

std::string at(const ScriptedServer& server, const std::string& path) {
    return "gopher://" + server.authority() + path;
}

void saving(HTRequest& request) {
    request.outputFormat = WWW_SAVE;
}

// A selector or query that holds a line break once unescaped is sent nowhere.
TEST_F(Gopher, SendsOneLineOrNothing) {
    const std::pair<std::string, Texts> cases[] = {
        {"", {"\r\n"}},           {"/", {"\r\n"}},
        {"/0a%20b", {"a b\r\n"}}, {"/0a%0d%0aQUIT", {}},
        {"/0a%00b", {}},          {"/7sel?a+b", {"sel\ta b\r\n"}},
        {"/7sel?a%0aQUIT", {}},   {"/2?name%3Dsmith+x", {"query name=smith x\r\n"}},
        {"/2?a%0d", {}},          {"/0x%4", {"x\r\n"}},
    };
    for (const auto& [path, sent] : cases) {
        ScriptedServer server = replying(".\r\n");
        load(at(server, path));
        EXPECT_EQ(server.received(), sent) << path;
    }
}

TEST_F(Gopher, TurnsAMenuIntoLinks) {
    ScriptedServer server = replying(
        "0About\t/h.txt\t127.0.0.1\t70\r\n"
        "1Sub dir\t/a b?~%\there\t0\r\n"
        "8Shell\tjoe\tbox\t23\textra\r\n"
        "TMainframe\t\tbig\t23\r\n"
        "3Oops\t\terror.host\t1\r\n"
        "iWelcome to the hole\tfake\t(NULL)\t0\r\n"
        "i\t\terror.host\t1\r\n"
        "wWeb\thttp://x/\r\n"
        "wNo selector\r\n"
        "9Broken line\r\n"
        "x\r\n"
        "zOdd\tsel\th\t7\r\n"
        ".\r\n"
        "0After\t/a\th\t70\r\n");
    EXPECT_EQ(load(at(server, "/")), MSG_NONE);
    const std::string a = "<A HREF=";
    EXPECT_EQ(page,
              "<H2>Gopher Menu</H2><HR><MENU>"
              "<LI>        " +
                  a +
                  "//127.0.0.1:70/0/h.txt TITLE=About><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-text>About</A>\n"
                  "<LI>        " +
                  a +
                  "//here/1/a%20b%3f%7e%25 TITLE=Sub dir><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-menu>Sub dir</A>\n"
                  "<LI>        " +
                  a +
                  "telnet://joe@box:23/ TITLE=Shell><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-telnet>Shell</A>\n"
                  "<LI>        " +
                  a +
                  "tn3270://big:23/ TITLE=Mainframe><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-telnet>Mainframe</A>\n"
                  "<LI>        Oops\n"
                  "<LI>        Welcome to the hole\n"
                  "<LI>        \n"
                  "<LI>" +
                  a +
                  "http://x/ TITLE=Web><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-text>Web</A>"
                  "<LI>wNo selector"
                  "<LI>9Broken line"
                  "x"
                  "<LI>        " +
                  a +
                  "//h:7/zsel TITLE=Odd><IMG ALIGN=MIDDLE INTERNAL=internal-gopher-unknown>Odd</A>\n"
                  "</MENU>");
}

TEST_F(Gopher, CutsAnOverlongLineAndKeepsACutMenu) {
    ScriptedServer server = replying("i" + std::string(1500, 'x') + "\r\n0Half\t/h");
    EXPECT_EQ(load(at(server, "/1")), MSG_NONE);
    EXPECT_EQ(page, "<H2>Gopher Menu</H2><HR><MENU><LI>i" + std::string(1022, 'x') + "<LI>0Half</MENU>");
}

TEST_F(Gopher, GivesUpOnALineWithoutEnd) {
    ScriptedServer server = replying("0" + std::string(LONGEST_LINE + 1, 'x') + "\r\n.\r\n");
    EXPECT_EQ(load(at(server, "/1")), MSG_LINE_TOO_LONG);
    fileNames = {support::scratchDirectory() + "/menu.txt"};
    EXPECT_EQ(load(at(server, "/1"), saving), MSG_LINE_TOO_LONG);
    EXPECT_FALSE(kernel::fileExists(support::scratchDirectory() + "/menu.txt"));
}

TEST_F(Gopher, ShowsASearchPageWithoutConnecting) {
    ScriptedServer server = replying(".\r\n");
    for (const char* path : {"/7sel", "/7sel?"}) {
        EXPECT_EQ(load(at(server, path)), MSG_NONE);
        EXPECT_TRUE(page.starts_with("<H1>" + at(server, path) + " index</H1><ISINDEX>\nThis is a searchable Gopher"));
        EXPECT_TRUE(HTAnchor_isIndex(request->anchor));
    }
    EXPECT_EQ(load(at(server, "/2")), MSG_NONE);
    EXPECT_TRUE(kernel::contains(page, "This is a searchable index of a CSO database."));
    EXPECT_EQ(load(at(server, "/2"), saving), MSG_CANNOT_SAVE_CSO_SEARCH);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(Gopher, HeadsEachCsoRecordWithItsFirstLine) {
    ScriptedServer server = replying(
        "102:There were 2 matches\r\n-200:1:name: A\r\n-200:1:mail: a\r\n-200:2:name: B\r\n-200\r\n200:Ok\r\n"
        "-200:3:name: C\r\n");
    EXPECT_EQ(load(at(server, "/2?smith")), MSG_NONE);
    EXPECT_EQ(page,
              "<H1>CSO Search Results</H1><PRE></PRE><H2>name: A\n</H2><PRE>mail: a\n</PRE><H2>name: B\n</H2><PRE>\n"
              "</PRE>\n");
    ScriptedServer refusing = replying("-200:1:name: A\r\n501:No matches");
    EXPECT_EQ(load(at(refusing, "/2?x")), MSG_NONE);
    EXPECT_TRUE(page.ends_with("<H2>No matches</H2>\n</PRE>\n"));
}

TEST_F(Gopher, FailsWhenThePageCannotBeMade) {
    ScriptedServer server = replying(".\r\n");
    refusesPages = true;
    for (const char* path : {"/1", "/2?x", "/7"}) EXPECT_EQ(load(at(server, path)), MSG_NOT_IMPLEMENTED) << path;
    EXPECT_EQ(load("gopher://127.0.0.1:" + std::to_string(support::closedPort()) + "/0x"), MSG_CONNECTION_REFUSED);
}

TEST_F(Gopher, SavesBinaryItemsByteForByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "\r\n.\r\n" + bytes;
    for (const char* path : {"/sbeep", "/9x.zip", "/9noSuffix", "/Ipic.gif"}) {
        ScriptedServer server = replying(bytes);
        std::string name = support::scratchDirectory() + "/saved";
        fileNames = {name};
        EXPECT_EQ(load(at(server, path), saving), MSG_NONE) << path;
        EXPECT_EQ(support::fileContent(name), bytes) << path;
    }
}

TEST_F(Gopher, SavesAMenuAsText) {
    ScriptedServer server = replying("0About\t/h.txt\th\t70\r\nwWeb\thttp://x/\r\n3Oops\t\te\t1\r\n.\r\n");
    std::string name = support::scratchDirectory() + "/menu";
    fileNames = {name};
    EXPECT_EQ(load(at(server, "/1"), saving), MSG_NONE);
    EXPECT_EQ(support::fileContent(name), "Select one of:\n\n        About\nWeb        Oops\n");
}

}  // namespace
}  // namespace www
