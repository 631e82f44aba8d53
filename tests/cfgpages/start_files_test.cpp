#include "cfgpages/stack/setup_file.h"
#include "tests/cfgpages/model_fixture.h"

namespace cfgpages {
namespace {

const std::string TCPSTART = BIN + "TCPSTART.CMD";
const std::string SETUP = BIN + "SETUP.CMD";

// A file that is gone at the save is written whole, each start line in the page's form.
TEST_F(ServicesModel, StartLinesSurviveARewrite) {
    const struct {
        const char* before;
        const char* after;
    } lines[] = {
        {"START /MIN /n telnetd -T 60", "start /min /n  telnetd -T 60"},
        {"REM start ftpd -d", "REM start ftpd -d"},
        {"start c:\\bin\\tftpd", "start c:\\bin\\tftpd "},
        {"start rexecd.exe -x", "start rexecd -x"},
        {"c:\\tcpip\\bin\\lpd -x", "REM start lpd "},
        {"rshd ignored", "start rshd"},
        {"start inetd", "start /min inetd"},
        {"start -iconify tavrow", "start /min -iconify  xinit.cmd -nocopyright"},
        {"call /min nfsstart.cmd a", "call /min nfsstart.cmd a"},
        {"detach lprportd", "detach lprportd"},
        {"start /min seravin", "start /min seravin "},
        {"echo routed", "REM start routed -q"},
    };
    for (const auto& [before, after] : lines) {
        putFile(TCPSTART, std::string(before) + "\n");
        for (int round = 0; round < 2; ++round) {
            load().start_changed = true;
            (void)kernel::removeFile(TCPSTART);
            save();
            EXPECT_TRUE(contains(fileContent(TCPSTART), "\n" + std::string(after) + "\n")) << before;
        }
    }
}

TEST_F(ServicesModel, HeaderAndFooterAreActiveOnlyForServicesThatCount) {
    load().start_changed = true;
    save();
    EXPECT_TRUE(fileContent(TCPSTART).starts_with(
        "@echo off\n\necho CONFIGURING TCP/IP .....\n"
        "IF EXIST C:\\TCPIP\\BIN\\B4TCP.CMD CALL C:\\TCPIP\\BIN\\B4TCP.CMD\n"
        "IF EXIST C:\\TCPIP\\BIN\\SETUP.CMD CALL C:\\TCPIP\\BIN\\SETUP.CMD\n"
        "echo ..... FINISHED CONFIGURING TCP/IP\nREM \n\necho STARTING THE TCP/IP PROCESSES .....\n"
        "REM start /min inetd\nREM echo     ..... INET Daemon Started\n"));
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), "");

    putFile(BIN + "NFSSTART.EXE", "");
    putFile(TCPSTART, "start /min nfsd\n");
    load().start_changed = true;
    (void)kernel::removeFile(TCPSTART);
    save();
    for (const char* part : {"TCP/IP\n\n\necho STARTING", "\nstart /min portmap\n", "\nREM nfsstart.exe \n",
                             "\nREM echo ..... FINISHED STARTING"}) {
        EXPECT_TRUE(contains(fileContent(TCPSTART), part)) << part;
    }
}

// Only the lines of services that changed are written; a new one goes behind the last service line.
TEST_F(ServicesModel, StartLinesChangeOnlyForTheServicesThatChanged) {
    const std::string before =
        "@echo off\r\nREM my start-up\r\nset X=1\r\nstart /min inetd\r\necho     ..... INET Daemon Started\r\n"
        "START  ftpd -d\r\nREM start ftpd -x\r\nmycmd /q\r\n";
    putFile(TCPSTART, before);
    load().start_changed = true;
    save();
    EXPECT_EQ(fileContent(TCPSTART), before);

    services::start_data& start = load().start;
    start.ftpd.parameters = "-e";
    start.routed.autostart = true;
    services::tcp_data->start_changed = true;
    save();
    EXPECT_EQ(fileContent(TCPSTART),
              "@echo off\r\nREM my start-up\r\nset X=1\r\nstart /min inetd\r\necho     ..... INET Daemon Started\r\n"
              "start ftpd -e\r\nstart routed -q\r\necho     ..... ROUTED Started\r\nmycmd /q\r\n");
}

TEST_F(ServicesModel, InetdListsOnlyServersWithoutALineOfTheirOwn) {
    putFile(TCPSTART, "start ftpd\n");
    putFile(ETC + "INETD.LST", "PRINTER tcp lpd\ntftp udp tftpd\nftp tcp ftpdc\nother\n");
    services::tcpip_data& data = load();
    data.start_changed = true;
    save();
    // The server with a start line of its own loses its line; the others stay as they were written.
    const std::string kept = "PRINTER tcp lpd\ntftp udp tftpd\nother\n";
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), kept);

    data.start.telnetd = {.autostart = true, .via_inetd = true};
    data.start.tftpd.autostart = false;
    save();
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), "PRINTER tcp lpd\nother\ntelnet tcp telnetd\n");

    for (const auto server : services::INETD_SERVERS) data.start.*server = {.autostart = true, .foreground = true};
    save();
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), MISSING);
    EXPECT_EQ(fileContent(ETC + "INETD.BK3"), "PRINTER tcp lpd\nother\ntelnet tcp telnetd\n");
}

// The SLIP statements stay where the file has them, and routes stay where they are.
TEST_F(ServicesModel, SlipStatementsAreReplacedHoweverTheyWereSpelled) {
    std::string routes;
    for (int host = 1; host <= 25; ++host) routes += kernel::format("route add host 10.0.0.%d 10.1.1.1 1\n", host);
    putFile(SETUP, "route -fh\n  Start Slip\nslipwait\n\tIFCONFIG  SL 10.2.0.1 10.2.0.2\n" + routes + "echo last");
    services::slip_data& slip = load().slip;
    EXPECT_TRUE(slip.enabled);
    slip.enabled = false;
    slip.setup_cmd_changed = true;
    save();
    EXPECT_EQ(fileContent(SETUP), "route -fh\nREM ifconfig sl0 10.2.0.1 10.2.0.2\n" + routes + "echo last");

    services::slip_data& again = load().slip;
    EXPECT_FALSE(again.enabled);
    again.enabled = again.setup_cmd_changed = true;
    save();
    EXPECT_EQ(fileContent(SETUP),
              "route -fh\nstart slip\nslipwait\nifconfig sl0 10.2.0.1 10.2.0.2\n" + routes + "echo last");
}

// Only the statements of what changed are written, with the file's line ends; new ones come before the routes.
TEST_F(ServicesModel, SlipStatementsChangeOnlyWhereTheUserChangedThem) {
    const struct {
        std::string before;
        void (*edit)(services::slip_data& slip);
        std::string after;
    } cases[] = {
        {"REM net\r\n  Start Slip\r\nslipwait\r\nifconfig sl0 10.2.0.1 10.2.0.2\r\nroute add default 10.2.0.2 1\r\n",
         [](services::slip_data& slip) { slip.destination = "10.2.0.3"; },
         "REM net\r\n  Start Slip\r\nslipwait\r\nifconfig sl0 10.2.0.1 10.2.0.3\r\nroute add default 10.2.0.2 1\r\n"},
        {"route -fh\necho routes\nroute add default 10.2.0.2 1\necho last",
         [](services::slip_data& slip) {
             slip.enabled = true;
             slip.ip_address = "10.2.0.1";
             slip.destination = "10.2.0.2";
         },
         "route -fh\necho routes\nstart slip\nslipwait\nifconfig sl0 10.2.0.1 10.2.0.2\n"
         "route add default 10.2.0.2 1\necho last"},
        {"echo first\r\nStart Slip\r\necho last", [](services::slip_data& slip) { slip.ip_address = "10.2.0.1"; },
         "echo first\r\nStart Slip\r\necho last"},
        {"echo first\r\nStart Slip\r\necho last",
         [](services::slip_data& slip) {
             slip.ip_address = "10.2.0.1";
             slip.destination = "10.2.0.2";
         },
         "echo first\r\nStart Slip\r\nifconfig sl0 10.2.0.1 10.2.0.2\r\necho last"},
    };
    for (const auto& [before, edit, after] : cases) {
        putFile(SETUP, before);
        services::slip_data& slip = load().slip;
        slip.setup_cmd_changed = true;
        edit(slip);
        save();
        EXPECT_EQ(fileContent(SETUP), after) << before;
    }
}

class StackModel : public testing::Test {
protected:
    void load() { stack::read_setup_file(user, BIN, data); }
    void save() { EXPECT_EQ(stack::write_setup_file(user, BIN, data), SaveResult::Saved); }

    ScriptedUser user;
    stack::stack_data data;
};

TEST_F(StackModel, SetupIsReadFromItsStatements) {
    putFile(
        SETUP,
        "echo unknown\nIFCONFIG LO 127.0.0.1\n"
        "ifconfig lan0 10.1.1.5 trailers -arp netmask 255.255.255.0\n"
        "ifconfig lan1 10.1.1.5  802.3\n"
        "ifconfig lan2  broadcast 10.255.255.255 802.3\n"
        "rem ifconfig lan3 inet 10.3.0.1 10.3.0.2 mtu 576 metric 123 canonical -icmpred -snap -bridge -allrs\n"
        "ifconfig lan4 metric 0 mtu 1500 arp -trailers\nifconfig lan8 10.8.0.1\n"
        "route add net 10.0.0.0 10.1.1.1\nroute add subnet 10.4.0.0 10.1.1.2 3\nREM route add host 1.1.1.1 2.2.2.2\n"
        "route add default 10.1.1.1 2\nroute add default 10.1.1.1\nroute add default gateway\n");
    load();
    // An emptied file is written whole.
    putFile(SETUP, "");
    save();
    EXPECT_EQ(fileContent(SETUP),
              "route -fh\narp -f\nifconfig lo 127.0.0.1\n"
              "ifconfig lan0 10.1.1.5 netmask 255.255.255.0 -arp trailers\n"
              "ifconfig lan1 10.1.1.5  802.3\n"
              "ifconfig lan2  broadcast 10.255.255.255  802.3\n"
              "REM ifconfig lan3 10.3.0.1 10.3.0.2 metric 12 mtu 576 -allrs -bridge -snap -icmpred  canonical\n"
              "ifconfig lan4 \nREM ifconfig lan5 \nREM ifconfig lan6 \nREM ifconfig lan7 \nREM ifconfig sl0  \n"
              "route add net 10.0.0.0 10.1.1.1 1\nroute add subnet 10.4.0.0 10.1.1.2 3\n"
              "route add default 10.1.1.1 2\n");
    EXPECT_TRUE(user.boxes.empty());
}

// Only the statements that the user changed are written; the rest, those no page knows among them, stay as they were.
TEST_F(StackModel, SetupChangesOnlyTheStatementsThatChanged) {
    const std::string before =
        "REM Set-up of the lab machine\r\nroute -fh\r\narp -f\r\nipgate on\r\nifconfig lan0 10.1.1.5\tnetmask "
        "255.255.255.0\r\nREM ifconfig lan1 10.2.0.1\r\nroute add net 10.0.0.0 10.1.1.1   1\r\n"
        "route add host 10.9.0.1 10.1.1.1 1\r\nstart slip\r\nslipwait\r\n";
    putFile(SETUP, before);
    load();
    save();
    EXPECT_EQ(fileContent(SETUP), before);

    load();
    data.interfaces[1].enabled = true;
    data.interfaces[2].enabled = true;
    data.interfaces[2].ip_address = "10.3.0.1";
    data.routes.erase(data.routes.begin() + 1);
    data.routes.push_back({stack::RouteType::Default, "", "10.1.1.1", "1"});
    save();
    EXPECT_EQ(fileContent(SETUP),
              "REM Set-up of the lab machine\r\nroute -fh\r\narp -f\r\nipgate on\r\nifconfig lan0 10.1.1.5\tnetmask "
              "255.255.255.0\r\nifconfig lan1 10.2.0.1\r\nifconfig lan2 10.3.0.1\r\n"
              "route add net 10.0.0.0 10.1.1.1   1\r\nroute add default 10.1.1.1 1\r\nstart slip\r\nslipwait\r\n");
}

TEST_F(StackModel, SlipStatementsAreLeftAsTheFileHasThemAtTheWrite) {
    putFile(SETUP, "REM ifconfig sl0 10.2.0.1 10.2.0.2\n");
    load();
    putFile(SETUP, "start slip\nslipwait\n");
    data.routes.push_back({stack::RouteType::Default, "", "10.1.1.1", "1"});
    save();
    EXPECT_EQ(fileContent(SETUP), "start slip\nslipwait\nroute add default 10.1.1.1 1\n");
}

}  // namespace
}  // namespace cfgpages
