#include <gtest/gtest.h>

#include <csignal>

#include "access/protocol/copy.h"
#include "access/protocol/socks.h"
#include "access/protocol/tcp.h"
#include "access/stream/format.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/text.h"
#include "tests/access/recorder.h"
#include "tests/support/sanitizers.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/scripted_server.h"

namespace www {
namespace {

using namespace std::string_literals;
using kernel::contains;
using support::Connection;
using support::fileContent;
using support::ScriptedServer;
using Load = Recorder;
using Texts = std::vector<std::string>;

const std::string HTML_REPLY = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<b>hi";
const std::string ZIP_HEADER = "HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n";

ScriptedServer answering(const std::function<std::string(const std::string& header)>& answer) {
    return ScriptedServer([answer](Connection& client) { client.send(answer(client.readThrough("\r\n\r\n"))); });
}

ScriptedServer serving(const std::string& reply) {
    return answering([reply](auto&) { return reply; });
}

std::string at(const ScriptedServer& server, const std::string& path = "/") {
    return "http://" + server.authority() + path;
}

std::string movedTo(const std::string& location) {
    return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n";
}

// Puts a program on the search path that writes down its arguments; gives the file that it writes.
std::string installRecorder(const std::string& name) {
    std::string record = support::scratchDirectory() + "/" + name + ".arguments";
    std::string program = "C:\\TCPIP\\BIN\\" + name;
    support::putFile(program,
                     kernel::format("#!/bin/sh\nprintf '%%s|' \"$@\" >%s.new; mv %s.new %s\n", record, record, record));
    EXPECT_TRUE(kernel::setExecutable(program));
    return record;
}

Texts recordedArguments(const std::string& record) {
    EXPECT_TRUE(support::eventually([&] { return kernel::fileExists(record); }));
    return kernel::splitWords(fileContent(record), "|");
}

TEST_F(Load, SendsExactlyTheRequest) {
    ScriptedServer server([](Connection& client) {
        if (client.readThrough("\r\n\r\n").starts_with("POST")) client.read(7);
        client.send(HTML_REPLY);
    });
    const std::string lines =
        " HTTP/1.0\r\nAccept: */*; q=0.300\r\nAccept: application/octet-stream; q=0.100\r\nAccept: text/x-vanilla\r\n"
        "Accept: text/plain\r\nAccept: text/html\r\nUser-Agent: Corvane Vantrel /v1.0 \r\n";
    load(at(server, "/a b.html\r\nEvil: 1#s"));
    load(at(server, ""), [](HTRequest& r) { r.method = HTMethod::Post, r.postData = "a=1&b=2"; });
    EXPECT_EQ(server.received(),
              (Texts{"GET /a%20b.html" + lines + "\r\n",
                     "POST /" + lines +
                         "Content-type: application/x-www-form-urlencoded\r\nContent-length: 7\r\n\r\na=1&b=2"}));
}

TEST_F(Load, TurnsEachReplyIntoAPageOrAMessage) {
    const std::tuple<std::string, int, std::string> cases[] = {
        {"HTTP/1.0 200 OK\r\ncontent-TYPE:\r\n TEXT/HTML; charset=x\r\n\r\n<b>hi", MSG_NONE, "<B>hi"},
        {"HTTP/1.0 404 No\nContent-Typo: x\nContent-Type: text/html\n\ngone", MSG_NONE, "gone"},
        {"HTTP/1.0 200 OK\r\n\r\na\r\n\xE9\rb", MSG_NONE, "[20]a[-102]\x82 b[21]"},
        {"<b>a\r\nb\rc", MSG_NONE, "<B>a\nb\rc"},
        {"", MSG_CLOSED_WITHOUT_DOCUMENT, ""},
        {"HTTP/1.0 200 OK\r\nContent-Ty", MSG_CLOSED_WITHOUT_DOCUMENT, ""},
        {"HTTP/1.0 503 Busy\r\n\r\n", MSG_OTHER_SERVER_ERROR, ""},
        {"HTTP/1.0 404 No\r\nContent-Type: text/plain\r\n\r\n", MSG_NOT_FOUND, ""},
        {"HTTP/1.0 100 Continue\r\n\r\n", MSG_STRANGE_REPLY, ""},
        {"HTTP/1.0 302 Found\r\n\r\n", MSG_BAD_REDIRECTION, ""},
        {movedTo("/again"), MSG_TOO_MANY_REDIRECTIONS, ""},
        {movedTo("file:///etc/passwd"), MSG_REDIRECTED_TO_THIS_MACHINE, ""},
        // Ports kept for other services; the default port of the scheme itself is no other service.
        {movedTo("gopher://127.0.0.1:25/1x"), MSG_REDIRECTED_TO_OTHER_SERVICE, ""},
        {movedTo("ftp://joe@127.0.0.1:110/"), MSG_REDIRECTED_TO_OTHER_SERVICE, ""},
        {movedTo("HTTP://127.0.0.1:6000/"), MSG_REDIRECTED_TO_OTHER_SERVICE, ""},
        {movedTo("http://127.0.0.1:119/"), MSG_REDIRECTED_TO_OTHER_SERVICE, ""},
        {movedTo("news://127.0.0.1:119/g"), MSG_BAD_REDIRECTION, ""},
        // A type without a subtype is data of an unknown kind, which the user may save.
        {"HTTP/1.0 200 OK\r\nContent-Type: foo\r\n\r\nbody", MSG_SAVE_CANCELED, ""},
        {"HTTP/1.0 200 OK\r\nContent-Type: ;charset=x\r\n\r\nbody", MSG_SAVE_CANCELED, ""},
        // A header that announces a header is data, not a second header.
        {"HTTP/1.0 200 OK\r\nContent-Type: www/mime\r\n\r\nContent-Type: text/html\r\n\r\n<b>hi", MSG_SAVE_CANCELED,
         ""},
    };
    for (const auto& [reply, message, ending] : cases) {
        ScriptedServer server = serving(reply);
        EXPECT_EQ(load(at(server)), message) << reply;
        EXPECT_TRUE(page.ends_with(ending)) << page;
        std::string_view lastLine = std::string_view(log).substr(log.rfind('\n', log.size() - 2) + 1);
        EXPECT_TRUE(contains(lastLine, message == MSG_NONE ? " local GET " : " local FAIL ")) << reply << log;
    }
}

TEST_F(Load, SendsNoAddressThatWouldBreakACommandsLine) {
    // It answers at once, so that a client that waits for a greeting does not wait for ever.
    ScriptedServer peer([](Connection& client) {
        client.send("iText\t\terror.host\t1\r\n.\r\n");
        client.readThrough("\r\n");
    });
    const std::string host = peer.authority();
    const std::string addresses[] = {
        "gopher://" + host + "/1HELO%20x%0D%0AMAIL",
        // The selector's escapes read a byte that is no digit as 0.
        "gopher://" + host + "/1x%hd",
        "ftp://" + host + "/a%0D%0ADELE%20b",
        "news:a%0D%0AQUIT@h",
    };
    ScriptedServer redirector = answering([&](const std::string& header) {
        return movedTo(addresses[kernel::leadingInt(std::string_view(header).substr(header.find("/r") + 2))]);
    });
    for (size_t i = 0; i < std::size(addresses); ++i) {
        EXPECT_EQ(load(addresses[i]), MSG_LINE_BREAK_IN_ADDRESS) << addresses[i];
        EXPECT_EQ(load(at(redirector, "/r" + std::to_string(i))), MSG_LINE_BREAK_IN_ADDRESS) << addresses[i];
    }
    // Nor through a proxy, which would send the lines for us.
    HTProxyAddress.set(at(peer));
    EXPECT_EQ(load(addresses[0]), MSG_LINE_BREAK_IN_ADDRESS);
    HTProxyAddress.set("");
    EXPECT_EQ(peer.received(), Texts{});
    EXPECT_EQ(load("gopher://" + host + "/1menu"), MSG_NONE);
    EXPECT_TRUE(support::eventually([&] { return peer.received() == Texts{"menu\r\n"}; })) << peer.received().size();
}

TEST_F(Load, FollowsTenRedirectionsAndNoMore) {
    auto chain = [](int pageAt) {
        return answering([pageAt](const std::string& header) {
            int step = kernel::leadingInt(std::string_view(header).substr(header.find("/r") + 2));
            return step == pageAt ? HTML_REPLY : movedTo("/r" + std::to_string(step + 1));
        });
    };
    ScriptedServer ten = chain(10);
    ScriptedServer eleven = chain(11);
    EXPECT_EQ(load(at(ten, "/r0")), MSG_NONE);
    EXPECT_EQ(load(at(eleven, "/r0")), MSG_TOO_MANY_REDIRECTIONS);
    EXPECT_EQ(eleven.received().size(), 11U);
}

// Sends the start of a reply, then bytes without a line feed for as long as the client takes them.
ScriptedServer endlessAfter(const std::string& start) {
    return ScriptedServer([start](Connection& client) {
        client.readThrough("\r\n\r\n");
        const std::string block(64 * kernel::KIBIBYTE, 'x');
        for (bool sent = client.send(start); sent; sent = client.send(block)) {
        }
    });
}

TEST_F(Load, GivesUpOnALineWithoutEnd) {
    for (const char* start : {"HTTP/1.0 200 ", "HTTP/1.0 200 OK\r\nX-Long: ", "HTTP/1.0 302 Found\r\nX-Long: ",
                              "HTTP/1.0 302 Found\r\n\r\nbody ", "HTTP/1.0 401 No\r\nX-Long: "}) {
        ScriptedServer server = endlessAfter(start);
        EXPECT_EQ(load(at(server)), MSG_LINE_TOO_LONG) << start;
    }
    // Long lines that end are no fault.
    const std::string cookie = "Set-Cookie: " + std::string(200'000, 'c') + "\r\n";
    ScriptedServer server = answering([&](const std::string& header) {
        if (contains(header, "/old")) return "HTTP/1.0 302 Found\r\n" + cookie + "Location: /new\r\n\r\n";
        return "HTTP/1.0 200 OK\r\n" + cookie + "Content-Type: text/html\r\n\r\n<b>hi";
    });
    EXPECT_EQ(load(at(server, "/old")), MSG_NONE);
    EXPECT_EQ(page, "<B>hi");
}

// What came before the status line was whole, or before its first bytes told that there is none, is no document.
TEST_F(Load, AbandonsAReplyCutOffBeforeItsStatusLineIsWhole) {
    const std::pair<std::function<void(Connection&)>, int> cases[] = {
        {[](Connection& client) { client.reset(); }, MSG_CONNECTION_RESET},
        {[](Connection& client) {
             // The client has taken the first bytes, and waits for more, when the user halts.
             kernel::sleep(kernel::Milliseconds(100));
             userHalt = true;
             client.stall();
         },
         MSG_USER_HALT},
    };
    for (const char* start : {"HTTP/1", "HTTP/1.0 200 OK"}) {
        for (const auto& [then, message] : cases) {
            ScriptedServer server([&, then](Connection& client) {
                client.readThrough("\r\n\r\n");
                client.send(start);
                then(client);
            });
            EXPECT_EQ(load(at(server)), message) << start;
            EXPECT_EQ(page, "");
            EXPECT_TRUE(log.ends_with(" local FAIL " + at(server) + "\n")) << log;
        }
    }
}

TEST_F(Load, TakesABitmapUnderEitherOfItsNames) {
    const std::string bitmap = "BM" + std::string(12, 0) + "\x28\0\0\0\x2C\x01\0\0\x14\0\0\0"s;
    for (const char* type : {"image/bmp", "image/x-ms-bmp"}) {
        ScriptedServer server = serving("HTTP/1.0 200 OK\r\nContent-Type: "s + type + "\r\n\r\n" + bitmap);
        shown.clear();
        EXPECT_EQ(load(at(server, "/p"), [](HTRequest& r) { r.outputFormat = WWW_IMAGE; }), MSG_NONE) << type;
        EXPECT_EQ(shown, Texts{at(server, "/p") + " 300x20"}) << type;
        EXPECT_TRUE(request->localFile.ends_with(".bmp")) << type;
    }
}

TEST_F(Load, TakesAProxyWithOrWithoutItsLastSlash) {
    ScriptedServer proxy = serving(HTML_REPLY);
    for (const std::string& address : {at(proxy), "http://" + proxy.authority()}) {
        HTProxyAddress.set(address);
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(load("http://site/x", [](HTRequest& r) { r.flags.reload = true; }), MSG_NONE) << address;
            EXPECT_TRUE(proxy.received().back().starts_with("GET http://site/x HTTP/1.0\r\n")) << address;
        }
    }
}

TEST_F(Load, ReportsWhyItFailed) {
    EXPECT_EQ(load(kernel::format("http://127.0.0.1:%d/", support::closedPort())), MSG_CONNECTION_REFUSED);
    EXPECT_EQ(load("xyz://joe:secret@h/"), MSG_NO_PHYSICAL_ADDRESS);
    EXPECT_TRUE(log.ends_with(" local FAIL xyz://joe:****@h/\n")) << log;
    EXPECT_EQ(load("mailto:joe"), MSG_NO_MAILTO);
    EXPECT_EQ(load("file://" + support::scratchDirectory()), MSG_NO_DIRECTORY_BROWSING);
    EXPECT_NE(load("file:///dev/zero"), MSG_NONE);

    ScriptedServer silent([](Connection& client) { client.stall(); });
    haltWhenWaiting = true;
    EXPECT_EQ(load(at(silent)), MSG_USER_HALT);
}

TEST_F(Load, TakesOnlyAPortFromOneTo65535) {
    for (const char* port : {"-1", "0", "65536", "8x", "abc", "+80"}) {
        for (const char* scheme : {"http", "gopher"}) {
            EXPECT_EQ(load(kernel::format("%s://127.0.0.1:%s/", scheme, port)), MSG_INVALID_PORT) << scheme << port;
        }
    }
    ScriptedServer server = serving(HTML_REPLY);
    EXPECT_EQ(load(kernel::format("http://127.0.0.1:%05d/", server.port())), MSG_NONE);
}

TEST_F(Load, ReadsALocalFileAndKeepsItsSource) {
    std::string path = support::scratchDirectory() + "/a b.txt";
    support::putFile(path, "a\r\n\tb");
    EXPECT_EQ(load("file:///" + path), MSG_NONE);
    EXPECT_EQ(page, "[1]file:///" + path + "[2][20]a[-102][-103]b[21]");
    EXPECT_EQ(fileContent(request->localFile), "a\r\n\tb");
}

TEST_F(Load, FollowsARelativeRedirectionPastTheCache) {
    ScriptedServer server =
        answering([](auto& h) { return h.starts_with("GET /d/new ") ? HTML_REPLY : movedTo("new"); });
    static CachedDocument cached;
    HTAnchor_setDocument(HTAnchor_findAddress(at(server, "/d/new"))->parent, &cached);
    EXPECT_EQ(load(at(server, "/d/new")), MSG_NONE);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(load(at(server, "/d/old"), [](HTRequest& r) { r.method = HTMethod::Post; }), MSG_NONE);
    EXPECT_EQ(page, "<B>hi");
}

TEST_F(Load, ReportsARedirectedPictureUnderThePagesAddress) {
    const std::string gif = "GIF87a\0\0\0\0\0\0\0,\0\0\0\0\5\0\7\0\0\r\n"s;
    ScriptedServer server = answering([&](auto& header) {
        return contains(header, "/new") ? "HTTP/1.0 200 OK\nContent-Type: image/gif\n\n" + gif : movedTo("/new");
    });
    EXPECT_EQ(load(at(server, "/old"), [](HTRequest& r) { r.outputFormat = WWW_IMAGE; }), MSG_NONE);
    EXPECT_EQ(shown, Texts{at(server, "/old") + " 5x7"});
    EXPECT_EQ(fileContent(request->localFile), gif);
}

TEST_F(Load, KeepsEachSitesPasswordToItselfBehindAProxy) {
    ScriptedServer proxy = answering([](const std::string& header) {
        if (contains(header, "http://other/")) return HTML_REPLY;
        if (!contains(header, "Authorization: Basic dXNlcjpwYXNz\r\n")) {
            return "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"Staff\"\r\n\r\n"s;
        }
        return contains(header, "away") ? movedTo("http://other/docs/x") : HTML_REPLY;
    });
    HTProxyAddress.set(at(proxy));
    logins = {{"user", "wrong"}, {"user", "pass"}};
    EXPECT_EQ(load("http://site/docs/b.html"), MSG_NONE);
    EXPECT_EQ(load("http://site/docs/away"), MSG_NONE);
    EXPECT_EQ(shown, (Texts{"Document is protected. Enter username for Staff at site", "Authorization failed.  Retry?",
                            "Authorization failed. Enter username for Staff at site"}));
    EXPECT_TRUE(proxy.received().back().starts_with("GET http://other/docs/x HTTP/1.0"));
    EXPECT_FALSE(contains(proxy.received().back(), "Authorization"));

    EXPECT_EQ(load("http://third/docs/b.html"), MSG_NOT_AUTHORIZED);
    EXPECT_EQ(load("http://third/docs/b.html"), MSG_NOT_AUTHORIZED);
    EXPECT_FALSE(contains(proxy.received().back(), "Authorization"));
}

TEST_F(Load, AsksAgainOnlyWithAUserName) {
    ScriptedServer server = serving("HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"Staff\"\r\n\r\n");
    logins = {{"", "pass"}};
    EXPECT_EQ(load(at(server, "/docs/a.html")), MSG_NOT_AUTHORIZED);
    EXPECT_EQ(server.received().size(), 1U);
    EXPECT_TRUE(logins.empty());
}

TEST_F(Load, GoesThroughTheSocksRelay) {
    // The relay's port is fixed, so each run takes a loopback address of its own.
    uint16_t unique = support::closedPort();
    auto address = net::Address::fromOctets({127, 77, uint8_t(unique >> 8), uint8_t(unique)});
    ScriptedServer relay(
        [](Connection& client) {
            bool granted = client.read(8) == "\4\1\0\x50\x0A\1\2\3"s;
            client.readThrough("\0"s);
            client.send((granted ? "\0Z"s : "\0["s) + std::string(6, 0));
            client.readThrough("\r\n\r\n");
            client.send(HTML_REPLY);
        },
        {address, 1080});
    HTSocksSetServer(address.text());
    EXPECT_EQ(load("http://10.1.2.3/"), MSG_NONE);
    EXPECT_EQ(load("http://10.1.2.4/"), MSG_CONNECTION_REFUSED);
    HTSocksSetServer("");
}

TEST_F(Load, SavesAWholeFileOrNone) {
    const std::string name = support::scratchDirectory() + "/a b;c.zip";
    const std::string body = "\r\n\0\xFF"s + std::string(100'000, 'x');
    ScriptedServer whole = serving(ZIP_HEADER + "\r\n" + body);
    fileNames = {"/no/such/folder/x", name};
    EXPECT_EQ(load(at(whole, "/d/f.zip")), MSG_NONE);
    EXPECT_EQ(shown.at(1), "f.zip");
    EXPECT_EQ(fileContent(name), body);

    // In save-to-disk mode too, an existing name is replaced only after a question; declined, the dialog comes back
    // with that name.
    ScriptedServer other = serving(ZIP_HEADER + "\r\nother");
    confirms = false;
    fileNames = {name};
    shown.clear();
    EXPECT_EQ(load(at(other), [](HTRequest& r) { r.outputFormat = WWW_SAVE; }), MSG_SAVE_CANCELED);
    EXPECT_EQ(fileContent(name), body);
    EXPECT_EQ(shown, (Texts{"", name + " already exists. Do you want to replace it?", name}));
    confirms = true;

    // A failed save over a file leaves the old one; over a new name it leaves nothing, and no draft either.
    ScriptedServer cutOff = serving(ZIP_HEADER + "Content-Length: 9\r\n\r\nabc");
    fileNames = {name};
    EXPECT_EQ(load(at(cutOff)), MSG_BROKEN_PIPE);
    EXPECT_EQ(fileContent(name), body);
    ASSERT_TRUE(kernel::removeFile(name));
    fileNames = {name};
    EXPECT_EQ(load(at(cutOff)), MSG_BROKEN_PIPE);
    EXPECT_FALSE(kernel::fileExists(name));
    EXPECT_EQ(kernel::findFiles(support::scratchDirectory() + "/*.*")->size(), 0U);
    // A body of exactly its length is whole.
    ScriptedServer exact = serving(ZIP_HEADER + "Content-Length: 3\r\n\r\nabc");
    fileNames = {name};
    EXPECT_EQ(load(at(exact)), MSG_NONE);
    EXPECT_EQ(fileContent(name), "abc");

    EXPECT_EQ(load(at(whole)), MSG_SAVE_CANCELED);
    confirms = false;
    EXPECT_EQ(load(at(whole)), MSG_NO_VIEWER_NOT_SAVED);
}

// A document put into a local file: the name holds the old file or the whole new one, and the old one is kept beside
// it.
TEST_F(Load, PutsALocalFileWholeOrNotAtAll) {
    const std::string directory = support::scratchDirectory();
    const std::string name = directory + "/page.htm";
    const std::string backup = directory + "/,page.htm";
    auto put = [&](std::string_view content) {
        request = HTRequest_new();
        HTBindAnchor(HTAnchor_findAddress("file://localhost" + name), *request);
        StreamPtr stream = HTPutDocument(*request);
        if (stream) stream->write(content);
        return stream;
    };
    auto filesBeside = [&] { return kernel::findFiles(directory + "/*")->size(); };
    support::putFile(name, "old");

    put("new")->free();
    EXPECT_EQ(fileContent(name), "new");
    EXPECT_EQ(fileContent(backup), "old");
    put("cut off")->abort();
    StreamPtr failed = put("failed");
    failed->sourceFailed(MSG_BROKEN_PIPE);
    failed->free();
    EXPECT_EQ(fileContent(name), "new");
    EXPECT_EQ(filesBeside(), 2U);

    SKIP_FORKED_THREADS_UNDER_THREAD_CHECKER();
    // The draft must have reached the disk before the kill, or the test proves nothing.
    const std::string large(100'000, 'x');
    auto killDuringAPut = [&](int signal) {
        StreamPtr stream = put(large);
        if (filesBeside() != 3U) std::_Exit(1);
        std::raise(signal);
        kernel::sleep(kernel::FOREVER);
    };
    EXPECT_EXIT(killDuringAPut(SIGTERM), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(fileContent(name), "new");
    EXPECT_EQ(filesBeside(), 2U);
    EXPECT_EXIT(killDuringAPut(SIGKILL), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(fileContent(name), "new");
}

// The copy loop of the FTP and Gopher clients drops carriage returns only from text.
TEST_F(Load, CopiesSoundsAndUntypedSavesByteForByte) {
    const std::string body = "a\r\nb\rc";
    ScriptedServer server([&](Connection& client) { client.send(body); });
    const std::string name = support::scratchDirectory() + "/copy";
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"audio/basic", "gopher://h/s", body},
        {"text/html", "ftp://h/f.gz", body},
        {"text/plain", "ftp://h/f.txt", "a\nbc"},
    };
    for (const auto& [format, address, saved] : cases) {
        request = HTRequest_new();
        request->outputFormat = WWW_SAVE;
        HTBindAnchor(HTAnchor_findAddress(address), *request);
        request->physical = address;
        fileNames = {name};
        net::Socket socket = *HTSocket();
        ASSERT_TRUE(HTConnect(socket, server.endpoint()));
        EXPECT_EQ(HTParseSocket(HTAtom_for(format), socket, *request), HT_LOADED);
        EXPECT_EQ(fileContent(name), saved) << format;
    }
}

TEST_F(Load, HandsAFileToItsViewerOrOffersACopy) {
    std::string record = installRecorder("hollmark.exe");
    installRecorder("reader");
    ScriptedServer server = serving("HTTP/1.0 200 OK\nContent-Type: application/pdf\n\n%PDF\r\n");
    auto viewedBy = [](const char* viewer) {
        return [viewer](HTRequest& r) { HTSetPresentation(r.conversions, "application/*", viewer, 1); };
    };
    EXPECT_EQ(load(at(server), viewedBy("reader -x")), MSG_NONE);
    Texts arguments = recordedArguments(record);
    ASSERT_EQ(arguments.size(), 4U);
    EXPECT_EQ(kernel::fileName(arguments[0]), "reader");
    EXPECT_TRUE(arguments[1].ends_with(".pdf"));
    EXPECT_EQ(arguments[2] + arguments[3], "#" + arguments[1]);
    EXPECT_EQ(fileContent(arguments[1]), "%PDF\r\n");

    std::string copy = support::scratchDirectory() + "/x; y";
    fileNames = {copy};
    EXPECT_EQ(load(at(server), viewedBy("nowhere")), MSG_NONE);
    EXPECT_TRUE(shown.at(0).starts_with("Cannot find viewer nowhere."));
    EXPECT_EQ(fileContent(copy), "%PDF\r\n");
}

TEST_F(Load, StartsTelnetOnlyForAFollowedLinkWithAPlainHost) {
    std::string record = installRecorder("ardwyn");
    for (const char* bad : {"telnet://-x", "telnet://", "telnet://a b", "telnet://h:2;x"}) {
        EXPECT_EQ(load(bad), MSG_NO_TELNET_SESSION);
    }
    EXPECT_EQ(load("telnet://h", [](HTRequest& r) { r.outputFormat = WWW_IMAGE; }), MSG_NO_TELNET_SESSION);
    EXPECT_EQ(load("telnet://joe@h:2323"), MSG_NONE);
    EXPECT_EQ(shown, Texts{"When you are connected, log in as joe"});
    EXPECT_EQ(recordedArguments(record), (Texts{"-p", "2323", "h"}));
}

TEST_F(Load, NeverStartsAProgramThatAServerRedirectsTo) {
    installRecorder("ardwyn");
    installRecorder("tessivar");
    const std::pair<std::string, std::string> redirections[] = {
        {"/a", "telnet://h:2323"}, {"/b", "tn3270://h"}, {"/c", "rlogin://joe@h"}, {"/d", "Telnet://h"}, {"/e", "/a"},
    };
    ScriptedServer server = answering([&](const std::string& header) {
        for (const auto& [path, location] : redirections) {
            if (header.starts_with("GET " + path + " ")) return movedTo(location);
        }
        return HTML_REPLY;
    });
    for (const auto& [path, location] : redirections) {
        EXPECT_EQ(load(at(server, path)), MSG_REDIRECTED_TO_THIS_MACHINE) << location;
    }
    EXPECT_EQ(statusLines, Texts{});
    EXPECT_EQ(shown, Texts{});
}

}  // namespace
}  // namespace www
