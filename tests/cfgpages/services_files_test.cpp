#include "cfgpages/services/model/profiles.h"
#include "platform/profile/profile.h"
#include "tests/cfgpages/model_fixture.h"

namespace cfgpages::services {
namespace {

std::string padded(std::string text, std::size_t width) {
    return text.append(width - text.size(), ' ');
}

void markEverythingChanged(tcpip_data& data) {
    services_data& services = data.services;
    services.ftpUsers.changed = services.nameServers.changed = services.pingHosts.changed = true;
    services.hosts.changed = services.remoteHosts.changed = true;
    data.snmp.trap_changed = data.snmp.mib_changed = data.snmp.community_changed = true;
    data.slip.slip_cfg_changed = data.dbcs.changed = true;
}

// A SLIP.CFG without parameters gets the interface block behind its comments.
TEST_F(ServicesModel, ASlipFileWithoutParametersGetsTheInterfaceBlock) {
    putFile(ETC + "SLIP.CFG", "# kept\nother\n");
    services::slip_data& slip = load().slip;
    slip.slip_cfg_changed = true;
    slip.device = "COM2";
    save();
    EXPECT_EQ(fileContent(ETC + "SLIP.CFG"), "# kept\ninterface sl0 { \n device=COM2 }\n");
    EXPECT_TRUE(user.boxes.empty());
}

// A new parameter comes on a line of its own, before the closing brace; an emptied one takes its comma along.
TEST_F(ServicesModel, SlipParametersAreAddedAndRemovedInTheirBlock) {
    const struct {
        std::string before;
        void (*edit)(slip_data& slip);
        std::string after;
    } cases[] = {
        {"interface sl0 {\n device=COM1,\n rtt=5\n}\n", [](slip_data& slip) { slip.mtu = "576"; },
         "interface sl0 {\n device=COM1,\n rtt=5,\n mtu=576\n}\n"},
        {"interface sl0 {\n device=COM1,\n rtt=5,\n rttmin=1 }\n", [](slip_data& slip) { slip.rtt.clear(); },
         "interface sl0 {\n device=COM1,\n rttmin=1 }\n"},
        {"interface sl0 { device=COM1, rtt=5 }\n", [](slip_data& slip) { slip.device.clear(); },
         "interface sl0 { rtt=5 }\n"},
    };
    for (const auto& [before, edit, after] : cases) {
        putFile(ETC + "SLIP.CFG", before);
        slip_data& slip = load().slip;
        slip.slip_cfg_changed = true;
        edit(slip);
        save();
        EXPECT_EQ(fileContent(ETC + "SLIP.CFG"), after) << before;
    }
}

// A list file keeps every line of an entry that did not change, and every line of no entry, as it was.
TEST_F(ServicesModel, ListFilesWriteOnlyTheEntriesThatChanged) {
    const std::string longOid = "1.3.6.1.4.1.99999.1.2.3.4.5.6.7.8.";
    const struct {
        std::string name, before;
        void (*edit)(services::tcpip_data& data);
        std::string after;
    } files[] = {
        {"SNMPTRAP.DST", "alpha UDP\r\n\nalpha\nALPHA x y\n",
         [](services::tcpip_data& data) { data.snmp.traps.push_back({"gamma"}); },
         "alpha UDP\r\n\nalpha\nALPHA x y\ngamma UDP\n"},
        {"MIB2.TBL", "bare\nbig " + longOid + " TimeTicks extra\nbare 1. x\n",
         [](services::tcpip_data& data) {
             std::erase_if(data.snmp.mib_entries, [](auto& e) { return e.name == "big"; });
         },
         "bare\nbare 1. x\n"},
        {"PW.SRC", " * note\r\npublic\t10.0.0.0 255.0.0.0 # note\r\nwide 0.0.0.0 255.255.255.255\r\n",
         [](services::tcpip_data& data) { data.snmp.communities.back().mask = "255.0.0.0"; },
         " * note\r\npublic\t10.0.0.0 255.0.0.0 # note\r\n" + padded("wide", 20) + padded("0.0.0.0", 20) +
             "255.0.0.0\r\n"},
        {"PINGHOST.LST", "# note\n10.0.0.1 two  words\n10.0.0.1 again",
         [](services::tcpip_data& data) {
             data.services.pingHosts.value.push_back({"10.0.0.2", "new"});
         },
         "# note\n10.0.0.1 two  words\n10.0.0.1 again\n" + padded("10.0.0.2", 17) + "new\n"},
        {"RESOLV",
         "# site\ndomain One.Test x\ndomain two\nNAMESERVER  10.0.0.53\nnameserver 10.0.0.53\nnameserver none\n",
         [](services::tcpip_data& data) { data.services.nameServers.value.push_back({"10.0.0.54"}); },
         "# site\ndomain One.Test x\ndomain two\nNAMESERVER  10.0.0.53\nnameserver 10.0.0.53\nnameserver 10.0.0.54\n"
         "nameserver none\n"},
        {"DBCSCONV.INI",
         "; site codes\r\n[conversion]\r\n  euc=jp ; Japan\r\n  other = 1\r\n[telnet]\r\n\tdefault=ascii ; why\r\n"
         "[ftp]\r\n[lpr]\r\n default=euc\r\n",
         [](services::tcpip_data& data) { data.dbcs.ftp = CODE_EUC; },
         "; site codes\r\n[conversion]\r\n  euc=jp ; Japan\r\n  other = 1\r\n[telnet]\r\n\tdefault=ascii ; why\r\n"
         "[ftp]\r\n        default=euc  \r\n[lpr]\r\n default=euc\r\n"},
        {"TRUSERS",
         "# ftp users\r\nrd: lost\r\nUSER: ann pw\r\nrd: a\r\nrd^: c:\\q\r\nwr: c:\\x\r\n\r\nuser: anonymous\r\n\r\n"
         "user: bob\r\nrd: bobs\r\nuser: ann again\r\nwr: other\r\n",
         [](services::tcpip_data& data) {
             auto& users = data.services.ftpUsers.value;
             users[0].readDirectories = "c:\\r";
             users[0].denyRead = false;
             users[1].readDirectories = "c:\\pub";
             users.push_back({.name = "cy", .password = "s"});
         },
         "# ftp users\r\nrd: lost\r\nUSER: ann pw\r\nrd: c:\\r\r\nwr: c:\\x\r\n\r\nuser: anonymous\r\nrd: "
         "c:\\pub\r\n\r\n"
         "user: bob\r\nrd: bobs\r\nuser: ann again\r\nwr: other\r\nuser: cy s \r\nrd: \r\nwr: \r\n"},
        {"SLIP.CFG",
         "# kept\r\nother\r\ninterface sl0 { \r\n# lost\r\n rttmin=1, rtt=5,\r\n rttvar=3,\tfastqueuesize=12, "
         "device=COM2,\r\n"
         " attachcmd=device.cmd, attachparms=\"mtu 9, x\",\r\n nofastqueue }\r\n",
         [](services::tcpip_data& data) {
             data.slip.device = "COM3";
             data.slip.rtt.clear();
             data.slip.mtu = "1006";
         },
         "# kept\r\nother\r\ninterface sl0 { \r\n# lost\r\n rttmin=1,\r\n rttvar=3,\tfastqueuesize=12, device=COM3,\r\n"
         " attachcmd=device.cmd, attachparms=\"mtu 9, x\",\r\n nofastqueue,\r\n mtu=1006 }\r\n"},
        {"RHOSTS", "a.example.test a-long-user-name\na.example.test bob\nb\nb\n",
         [](services::tcpip_data& data) {
             data.services.remoteHosts.value.erase(data.services.remoteHosts.value.begin() + 1);
         },
         "a.example.test a-long-user-name\nb\nb\n"},
    };
    for (const auto& file : files) putFile(ETC + file.name, file.before);
    markEverythingChanged(load());
    save();
    for (const auto& file : files) EXPECT_EQ(fileContent(ETC + file.name), file.before) << file.name;

    services::tcpip_data& data = load();
    markEverythingChanged(data);
    for (const auto& file : files) file.edit(data);
    save();
    for (const auto& file : files) EXPECT_EQ(fileContent(ETC + file.name), file.after) << file.name;
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(ServicesModel, AMissingUsersFileIsWrittenWhole) {
    load().services.ftpUsers.update({{"ann", "pw", "c:\\pub", true}, {"anonymous"}});
    save();
    EXPECT_EQ(fileContent(ETC + "TRUSERS"), "user: ann pw \nrd^: c:\\pub\nwr: \n\nuser: anonymous  \nrd: \nwr: \n\n");
}

// A HOSTS file as a real machine has it: a long line, a second line for one address, repeated comments, tabs, blank
// lines and lines of any width.
std::string realHostsFile() {
    std::string text = "# Hosts of the site\r\n#\tkept\t as  typed\r\n\r\n";
    for (int host = 1; host <= 1990; ++host) {
        if (host % 100 == 0) text += "# --- section ---\r\n\r\n";
        text += kernel::format("10.%d.%d.1\thost%d.example.test  h%d\r\n", host / 250, host % 250, host, host);
    }
    std::string aliases;
    while (aliases.size() < 1500) aliases += " alias" + std::to_string(aliases.size());
    text += "10.9.9.9 long.example.test" + aliases + "\r\n";
    text += "10.0.1.1 second-name-of-host1\r\n";
    return text;
}

TEST_F(ServicesModel, AHostsFileOfARealMachineChangesOnlyWhereTheUserChangedIt) {
    const std::string before = realHostsFile();
    putFile(ETC + "HOSTS", before);
    std::vector<services::host_entry>& hosts = load().services.hosts.value;
    const auto longEntry = std::ranges::find(hosts, "10.9.9.9", &services::host_entry::address);
    ASSERT_NE(longEntry, hosts.end());
    // Shown cut, as one entry.
    EXPECT_LT(longEntry->aliases.size(), MAX_LINE_LENGTH);
    EXPECT_EQ(std::ranges::count(hosts, "10.0.1.1", &services::host_entry::address), 1);

    hosts.push_back({.address = "10.8.8.8", .name = "added"});
    services::tcp_data->services.hosts.changed = true;
    save();
    const std::string added = padded("10.8.8.8", 17) + padded("added", 40) + "\r\n";
    EXPECT_EQ(fileContent(ETC + "HOSTS"), before + added);

    services::tcpip_data& data = load();
    data.services.hosts.changed = true;
    std::vector<services::host_entry>& again = data.services.hosts.value;
    std::ranges::find(again, "10.0.5.1", &services::host_entry::address)->name = "renamed";
    std::erase_if(again, [](const auto& host) { return host.address == "10.0.7.1"; });
    save();
    std::string after = kernel::replaceAll(before, "10.0.5.1\thost5.example.test  h5\r\n",
                                           padded("10.0.5.1", 17) + padded("renamed", 40) + padded("h5", 40) + "\r\n");
    after = kernel::replaceAll(after, "10.0.7.1\thost7.example.test  h7\r\n", "");
    EXPECT_EQ(fileContent(ETC + "HOSTS"), after + added);
}

// Two notebooks open on one drive, both opened before either saves.
class TwoNotebooks : public ServicesModel {
protected:
    // The one that saves first.
    services_data& openBoth() {
        load();
        other_ = std::move(tcp_data);
        return load().services;
    }

    services_data& turnToTheOther() {
        tcp_data = std::move(other_);
        return tcp_data->services;
    }

    std::unique_ptr<tcpip_data> other_;
};

// Each save applies its own changes to the files as they are by then.
TEST_F(TwoNotebooks, TheSecondSaveKeepsTheChangesOfTheFirst) {
    putFile(CONFIG_SYS, "SET HOSTNAME=old\r\nSET SYSCONTACT=Ann\r\n");
    putFile(ETC + "HOSTS", "10.0.0.1 one\n");
    services_data& first = openBoth();
    first.hostName.update("alpha");
    first.hosts.update({{.address = "10.0.0.1", .name = "one"}, {.address = "10.0.0.2", .name = "two"}});
    save({Answer::Yes});

    services_data& second = turnToTheOther();
    second.contact.update("Bo");
    second.hosts.update({{.address = "10.0.0.1", .name = "one"}, {.address = "10.0.0.3", .name = "three"}});
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET HOSTNAME=alpha\r\nSET SYSCONTACT=Bo\r\n");
    EXPECT_EQ(fileContent(ETC + "HOSTS"), "10.0.0.1 one\n" + padded("10.0.0.2", 17) + padded("two", 40) + "\n" +
                                              padded("10.0.0.3", 17) + padded("three", 40) + "\n");
    EXPECT_EQ(user.timesShown("another program changed the file"), 0);
}

// The files of several lines an item, too, get each notebook's changes on top of the other's.
TEST_F(TwoNotebooks, TheSecondSaveKeepsTheFirstsServicesParametersCodesAndUsers) {
    putFile(BIN + "TCPSTART.CMD", "start ftpd -d\n");
    putFile(ETC + "SLIP.CFG", "interface sl0 {\n device=COM1,\n rtt=5 }\n");
    putFile(ETC + "DBCSCONV.INI", "[telnet]\ndefault=ascii\n[ftp]\ndefault=jis\n");
    putFile(ETC + "TRUSERS", "user: ann pw\nrd: a\nwr: b\n");
    const auto edit = [](void (*change)(tcpip_data & data)) {
        change(*tcp_data);
        tcp_data->start_changed = tcp_data->slip.slip_cfg_changed = tcp_data->dbcs.changed = true;
        tcp_data->services.ftpUsers.changed = true;
    };
    openBoth();
    edit([](tcpip_data& data) {
        data.start.ftpd.parameters = "-e";
        data.slip.device = "COM2";
        data.dbcs.telnet = CODE_EUC;
        data.services.ftpUsers.value[0].readDirectories = "c";
    });
    save();
    turnToTheOther();
    edit([](tcpip_data& data) {
        data.start.telnetd.autostart = data.start.telnetd.foreground = true;
        data.slip.rtt = "6";
        data.dbcs.ftp = CODE_EUC;
        data.services.ftpUsers.value[0].writeDirectories = "d";
    });
    save();
    EXPECT_EQ(fileContent(BIN + "TCPSTART.CMD"),
              "start ftpd -e\nstart telnetd \necho     ..... TELNET Daemon Started\n");
    EXPECT_EQ(fileContent(ETC + "SLIP.CFG"), "interface sl0 {\n device=COM2,\n rtt=6 }\n");
    EXPECT_EQ(fileContent(ETC + "DBCSCONV.INI"), "[telnet]\n        default=euc     \n[ftp]\n        default=euc  \n");
    EXPECT_EQ(fileContent(ETC + "TRUSERS"), "user: ann pw\nrd: c\nwr: d\n");
    EXPECT_TRUE(user.boxes.empty());
}

// Where both changed one entry, the user chooses which change stays.
TEST_F(TwoNotebooks, AnEntryThatBothChangedIsAskedAbout) {
    for (const Answer keepMine : {Answer::Yes, Answer::No}) {
        putFile(CONFIG_SYS, "SET HOSTNAME=old\nSET PASSWD=first\n");
        putFile(ETC + "HOSTS", "10.0.0.1 one\n10.0.0.2 two\n");
        services_data& first = openBoth();
        first.hostName.update("alpha");
        first.remotePassword.update("secret1");
        first.hosts.update({{.address = "10.0.0.1", .name = "uno"}});
        save({Answer::Yes});

        services_data& second = turnToTheOther();
        second.hostName.update("beta");
        second.remotePassword.update("secret2");
        second.hosts.update({{.address = "10.0.0.1", .name = "eins"}, {.address = "10.0.0.2", .name = "zwei"}});
        user.boxes.clear();
        // The host name is settled before any file is written, once for all of them.
        save({keepMine, keepMine, keepMine, Answer::Yes, keepMine});

        const bool mine = keepMine == Answer::Yes;
        const std::string hostName = mine ? "beta" : "alpha";
        EXPECT_EQ(profile::Profile(ETC + "SERAVIN.INI").text("SERAVIN", "NODE"), hostName);
        EXPECT_TRUE(contains(fileContent(ETC + "SENDMAIL.CF"), "\nCw" + hostName + "\n"));
        EXPECT_EQ(fileContent(CONFIG_SYS),
                  mine ? "SET HOSTNAME=beta\nSET PASSWD=secret2\n" : "SET HOSTNAME=alpha\nSET PASSWD=secret1\n");
        EXPECT_EQ(fileContent(ETC + "HOSTS"), mine ? padded("10.0.0.1", 17) + padded("eins", 40) + "\n" +
                                                         padded("10.0.0.2", 17) + padded("zwei", 40) + "\n"
                                                   : padded("10.0.0.1", 17) + padded("uno", 40) + "\n");
        EXPECT_EQ(user.timesShown("another program changed the file"), 4);
        EXPECT_EQ(user.timesShown("secret"), 0);
    }
}

TEST_F(ServicesModel, AnEmptiedResolverLeavesOnlyItsBackup) {
    putFile(ETC + "RESOLV", "domain example.test\n");
    load().services.domain.update("");
    save();
    EXPECT_EQ(fileContent(ETC + "RESOLV"), MISSING);
    EXPECT_EQ(fileContent(ETC + "RESOLV.BK1"), "domain example.test\n");
}

TEST_F(ServicesModel, CodeConversionsAreRecognisedByTheirBeginning) {
    putFile(ETC + "DBCSCONV.INI",
            "default=euc\nEUC=Korea\n[telnet]\n default=VREL\n[ftp]\ndefault=jis7\n[lpr]\ndefault=jis\n");
    const dbcs_data& dbcs = load().dbcs;
    EXPECT_EQ(dbcs.country, KOREA);
    EXPECT_EQ(dbcs.telnet, CODE_VREL);
    EXPECT_EQ(dbcs.ftp, CODE_JIS);
    EXPECT_EQ(dbcs.ftpd, "");
    EXPECT_EQ(dbcs.lpr, "");
}

// A file that is missing is written whole; one that lacks a section gets it, heading and all, at its end.
TEST_F(ServicesModel, CodeConversionsOfAMissingFileOrSectionAreWrittenInFull) {
    dbcs_data& dbcs = load().dbcs;
    dbcs.changed = true;
    dbcs.country = KOREA;
    dbcs.ftp = CODE_JIS;
    save();
    EXPECT_EQ(fileContent(ETC + "DBCSCONV.INI"),
              "[conversion]\n        euc=kr\n        taiwancode=5550\n"
              "        jisedition = 83              ; JIS edition, 83 or 78\n"
              "        jiskanjiin = 1b2442          ; JIS kanji shift in\n"
              "        jiskanain  = 1b2849          ; JIS kana shift in\n"
              "        jishiftout = 1b2842          ; JIS kanji/kana shift out\n"
              "[telnet]\n        default=        \n[ftp]\n        default=jis  \n[ftpd]\n        default=     \n"
              "[lpr]\n        default=     \n[lpd]\n        default=     \n");

    putFile(ETC + "DBCSCONV.INI", "[telnet]\r\ndefault=vrel\r\n");
    load().dbcs.changed = true;
    tcp_data->dbcs.lpd = CODE_EUC;
    save();
    EXPECT_EQ(fileContent(ETC + "DBCSCONV.INI"), "[telnet]\r\ndefault=vrel\r\n[lpd]\r\n        default=euc  \r\n");

    // The reader takes the last of a section's code lines, so a changed code replaces them all.
    putFile(ETC + "DBCSCONV.INI", "[ftp]\ndefault=ascii\n; old\ndefault=jis\n[lpr]\ndefault=euc\ndefault=ascii\n");
    load().dbcs.changed = true;
    tcp_data->dbcs.ftp = CODE_EUC;
    save();
    EXPECT_EQ(fileContent(ETC + "DBCSCONV.INI"),
              "[ftp]\n        default=euc  \n; old\n[lpr]\ndefault=euc\ndefault=ascii\n");
}

TEST_F(ServicesModel, ConfigSysKeepsWhatItDoesNotOwn) {
    putFile(CONFIG_SYS,
            "  set hostname=old rest\r\nSET USER=gone\nSET PASSWD=first\nSET NEWSSERVERS=other\nSET TFTPDPATH=C:\\T\n"
            "SET LPR_PRINTER=a-printer-name-of-more-than-25\nSET SYSCONTACT=Ann   Lee\nSET PASSWD=hidden\n"
            "SET DISPLAY=old:0\nSET HOSTNAME=second\nDEVICE=LAST.SYS");
    services_data& services = load().services;
    services.hostName.update("alpha");
    services.remoteUser.update("");
    services.location.update("Room 1");
    save({Answer::Yes, Answer::Yes, Answer::No});
    // The password that start-up took, the later one, stays when its second line goes.
    EXPECT_EQ(fileContent(CONFIG_SYS),
              "SET HOSTNAME=alpha\r\nSET PASSWD=hidden\nSET NEWSSERVERS=other\nSET TFTPDPATH=C:\\T\n"
              "SET LPR_PRINTER=a-printer-name-of-more-than-25\nSET SYSCONTACT=Ann   Lee\nSET DISPLAY=old:0\n"
              "SET HOSTNAME=second\nDEVICE=LAST.SYS\nSET SYSLOCATION=Room 1\n");
    EXPECT_EQ(user.timesShown("second SET PASSWD statement"), 1);
    EXPECT_EQ(user.timesShown("hidden"), 0);
    // The line stands in the question as it was read, without its line end.
    EXPECT_EQ(std::ranges::count(user.boxes,
                                 "Kelm found a second SET HOSTNAME statement in the CONFIG.SYS file.  This statement "
                                 "is:\n\nSET HOSTNAME=second\n\nThere should only be one HOSTNAME variable set in "
                                 "this file.  Do you want this extra SET HOSTNAME statement deleted for you?"),
              1);
    // The kept line undoes the change at start-up, and the user is told.
    EXPECT_EQ(user.timesShown("The extra SET HOSTNAME statement was kept:\n\nSET HOSTNAME=second\n\n"), 1);
    EXPECT_EQ(user.timesShown("was saved:\n\nSET HOSTNAME=alpha"), 1);
    EXPECT_EQ(user.timesShown("SET PASSWD statement was kept"), 0);
    EXPECT_EQ(profile::Profile(ETC + "SERAVIN.INI").text("SERAVIN", "NODE"), "alpha");
}

// What the user did not change stays byte for byte, however the pages would have written it.
TEST_F(ServicesModel, ConfigSysChangesOnlyTheLinesOfChangedValues) {
    const std::string before =
        "REM\tmy machine\r\nSET USER=John Smith\r\nSET LPR_SERVER=printhost   # the office printer\r\n"
        "set hostname=old\r\nSET SYSCONTACT=Ann  Lee\nSET  NEWSSERVER=news\r\n\r\nDEVICE=A.SYS\r\n";
    putFile(CONFIG_SYS, before);
    load().services.hostName.update("alpha");
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), kernel::replaceAll(before, "set hostname=old", "SET HOSTNAME=alpha"));
    // A save that is tried again finds its changes made and asks nothing about them.
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), kernel::replaceAll(before, "set hostname=old", "SET HOSTNAME=alpha"));
    EXPECT_EQ(user.timesShown("another program changed the file"), 0);

    load().services.contact.update("Bo");
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS),
              kernel::replaceAll(kernel::replaceAll(before, "set hostname=old", "SET HOSTNAME=alpha"),
                                 "SET SYSCONTACT=Ann  Lee", "SET SYSCONTACT=Bo"));
}

TEST_F(ServicesModel, RewrittenFilesKeepTheirLineEnds) {
    putFile(CONFIG_SYS, "REM first\r\nSET HOSTNAME=old\r\nDEVICE=A.SYS  \r\n\r\nSET SYSCONTACT=Ann\r\n");
    putFile(ETC + "RESOLV", "domain one.test\n");
    services_data& services = load().services;
    services.hostName.update("alpha");
    services.domain.update("two.test");
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS),
              "REM first\r\nSET HOSTNAME=alpha\r\nDEVICE=A.SYS  \r\n\r\nSET SYSCONTACT=Ann\r\n");
    EXPECT_EQ(fileContent(ETC + "RESOLV"), "domain two.test\n");
}

TEST_F(ServicesModel, TheXDisplayFollowsTheHostName) {
    putFile(BIN + "TAVROW.EXE", "");
    putFile(CONFIG_SYS, "SET DISPLAY=old:0.1\n");
    load().services.hostName.update("alpha");
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET DISPLAY=alpha:0.1\nSET HOSTNAME=alpha\n");
}

TEST_F(ServicesModel, ConfigAddHoldsOnlyWhatChanged) {
    putFile(CONFIG_SYS, "SET USER=ann\n");
    load().services.contact.update("Ann Lee");
    save({Answer::No});
    EXPECT_EQ(fileContent("C:\\TCPIP\\TMP\\CONFIG.ADD"), "SET SYSCONTACT=Ann Lee\n");
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET USER=ann\n");
}

// The TFTP server's directory is its start line's parameters: CONFIG.SYS follows them only once they change.
TEST_F(ServicesModel, TheTftpPathFollowsTheTftpServerParameters) {
    putFile(BIN + "TCPSTART.CMD", "start /min tftpd c:\\pub\n");
    putFile(CONFIG_SYS, "SET TFTPDPATH=C:\\OLD\n");
    load();
    save();
    load().services.contact.update("Ann");
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET TFTPDPATH=C:\\OLD\nSET SYSCONTACT=Ann\n");

    load().start.tftpd.parameters = "d:\\files";
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET TFTPDPATH=d:\\files\nSET SYSCONTACT=Ann\n");

    putFile(CONFIG_SYS, "SET USER=ann\n");
    load().start.tftpd.parameters = "d:\\files";
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET USER=ann\nSET TFTPDPATH=d:\\files\n");

    load().start.tftpd.parameters = "d:\\files";
    save({Answer::No});
    EXPECT_EQ(fileContent("C:\\TCPIP\\TMP\\CONFIG.ADD"), "SET TFTPDPATH=d:\\files\n");

    load().start.tftpd.parameters.clear();
    save({Answer::Yes});
    EXPECT_EQ(fileContent(CONFIG_SYS), "SET USER=ann\n");
}

TEST_F(ServicesModel, SendmailLinesAreCommentedOutAndReplaced) {
    const std::string options = "OHc:\\tcpip\\etc\\sendmail.hf\nOAc:\\tcpip\\etc\\aliases\n";
    putFile(ETC + "SENDMAIL.CF", options + "OQone\nOQtwo\nMlocal, P=UMAILER.EXE\nDwold  \nDwagain\nDDgone");
    load().services.hostName.update("alpha");
    save({Answer::No});
    EXPECT_EQ(fileContent(ETC + "SENDMAIL.CF"),
              "Cwalpha\nOSc:\\tcpip\\etc\\sendmail.st\n" + options +
                  "# OQone\nOQc:\\tcpip\\etc\\mqueue\n# OQtwo\nMlocal, P=UMAILER.EXE\n"
                  "# Dwold\nDwalpha\n# Dwagain\n# DDgone\n");
}

TEST_F(ServicesModel, SendmailFilesThatAreNotOursAreLeftAlone) {
    const std::string text = "DZ2.0um\nDwold\n";
    putFile(ETC + "SENDMAIL.CF", text);
    load().services.domain.update("example.test");
    save();
    EXPECT_EQ(fileContent(ETC + "SENDMAIL.CF"), text);
    EXPECT_EQ(user.timesShown("\"C:\\TCPIP\\ETC\\SENDMAIL.CF\" file because the file was in an unexpected format"), 1);
}

TEST_F(ServicesModel, TheFirstSaveOfTheStarterTreeInstallsPortsAndNothingElse) {
    const auto system = profile::Profile::system();
    const std::string sendmail = fileContent(ETC + "SENDMAIL.CF");
    load();
    save();
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(fileContent(ETC + "SENDMAIL.CF"), sendmail);
    EXPECT_EQ(system.keys("PM_SPOOLER_PORT").size(), 8u);
    EXPECT_EQ(system.text("PM_PORT_DRIVER", "LPRPDRVR"), "C:\\TCPIP\\DLL\\LPRPDRVR.PDR");

    load().services.lpdPortCount.update(2);
    save();
    EXPECT_EQ(system.keys("PM_SPOOLER_PORT"), (std::vector<std::string>{"\\PIPE\\LPD0", "\\PIPE\\LPD1"}));
    EXPECT_FALSE(load().services.lpdPortCount.changed);
}

TEST(LpdPorts, ARefusalUndoesTheWholeInstallation) {
    const auto system = profile::Profile::system();
    kernel::setEnvironment("LPRPDRVR_REFUSE", "\\PIPE\\LPD3");
    EXPECT_EQ(InstallLpdPorts("C:\\TCPIP", 8), static_cast<int>(kernel::Error::AccessDenied));
    EXPECT_TRUE(system.keys("PM_SPOOLER_PORT").empty());
    EXPECT_FALSE(system.text("LPRPDRVR", "MAXPORTS"));
    EXPECT_FALSE(system.text("PM_PORT_DRIVER", "LPRPDRVR"));
    kernel::setEnvironment("LPRPDRVR_REFUSE", "");
}

TEST_F(ServicesModel, ARefusedPortCountKeepsThePortsThatWereThereAndSaysSo) {
    const auto system = profile::Profile::system();
    load();
    save();
    const std::vector<std::string> ports = system.keys("PM_SPOOLER_PORT");
    ASSERT_EQ(ports.size(), 8u);

    kernel::setEnvironment("LPRPDRVR_REFUSE", "\\PIPE\\LPD9");
    load().services.lpdPortCount.update(10);
    save();
    kernel::setEnvironment("LPRPDRVR_REFUSE", "");
    EXPECT_EQ(system.keys("PM_SPOOLER_PORT"), ports);
    EXPECT_EQ(system.text("LPRPDRVR", "MAXPORTS"), "8");
    EXPECT_EQ(system.text("PM_PORT_DRIVER", "LPRPDRVR"), "C:\\TCPIP\\DLL\\LPRPDRVR.PDR");
    EXPECT_EQ(user.timesShown("The 10 LPD printer ports could not be installed"), 1);
}

}  // namespace
}  // namespace cfgpages::services
