// The real notebook with the real page libraries, played by a scripted user.
#include <gtest/gtest.h>

#include "cfgpages/services/pages/ids.h"
#include "cfgpages/stack/pages.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/programs/quendral/host.h"
#include "platform/programs/quendral/libraries.h"
#include "platform/window/testing.h"
#include "tests/support/scratch_drive.h"

namespace cfgpages {
namespace {

using namespace services;
using namespace stack;
using namespace ui::testing;
using support::fileContent;
using support::putFile;
using Ids = std::vector<ui::Id>;

const std::string SETUP = "C:\\TCPIP\\BIN\\SETUP.CMD";
const std::string TCPSTART = "C:\\TCPIP\\BIN\\TCPSTART.CMD";
const std::string ETC = "C:\\TCPIP\\ETC\\";

enum Tab { NETWORK, ROUTING, AUTOSTART, SLIP, SERVICES, SNMP, DBCS };
enum : ui::Id { INETD_BOX = 68, TELNET_BOX = 69, FTP_BY_INETD = 74 };

class Notebook : public testing::Test {
protected:
    static void SetUpTestSuite() { start(); }

    void run(const std::function<void()>& script) {
        user.dialogs.push_front([&](ui::Window dialog) {
            frame = dialog;
            script();
        });
        ASSERT_TRUE(quendral::runNotebook(quendral::PAGE_LIBRARIES, false));
        EXPECT_TRUE(user.answers.empty() && user.dialogs.empty());
    }

    ui::Window page() const {
        for (const ui::Window candidate : frame.item(quendral::IDC_PAGES).children()) {
            if (candidate.isVisible()) return candidate;
        }
        return {};
    }
    ui::Window item(ui::Id id) const { return page().item(id); }

    void turnTo(Tab tab, int number = 1) const {
        choose(frame.item(quendral::IDC_PAGES), tab);
        while (--number > 0) click(frame.item(quendral::IDC_NEXT));
    }

    Ids pageIds() const {
        Ids ids = {page().id()};
        while (frame.item(quendral::IDC_NEXT).isEnabled()) {
            click(frame.item(quendral::IDC_NEXT));
            ids.push_back(page().id());
        }
        return ids;
    }

    using Texts = std::vector<std::pair<ui::Id, std::string>>;
    static void confirmWith(ui::Window dialog, const Texts& texts) {
        for (const auto& [field, text] : texts) retype(dialog.item(field), text);
        click(dialog.item(IDC_CONFIRM));
    }

    void addTo(ui::Id list, const Texts& texts) {
        choose(item(list), 0);
        user.dialogs.push_back([&](ui::Window dialog) { confirmWith(dialog, texts); });
        click(item(IDC_ADD));
    }

    void save(std::deque<ui::Answer> answers = {}) {
        user.answers = std::move(answers);
        click(frame.item(quendral::IDC_SAVE));
    }
    void cancel() const { click(frame.item(ui::DID_CANCEL)); }

    long timesShown(std::string_view part) const {
        return std::ranges::count_if(user.boxes, [&](const ui::Box& box) { return kernel::contains(box.text, part); });
    }

    User user;
    ui::Window frame;
};

TEST_F(Notebook, TheDialogSetFollowsTheEnvironment) {
    const auto expectIds = [&](const Ids& ids) {
        run([&] {
            EXPECT_EQ(pageIds(), ids);
            cancel();
        });
    };
    expectIds({48, 49, 50, 51, 52, 53, 54, 55, 368, 64, 65, 68, 69, 112, 144, 528, 544, 550, 551});
    kernel::setEnvironment("PELORIN_COUNTRY", "81");
    kernel::setEnvironment("PELORIN_DISPLAY_TYPE", "9");
    expectIds({48, 49, 50, 51, 52, 53, 54, 55, 369, 64, 65, 68, 69, 112, 144, 528, 544, 557, 551});
    kernel::setEnvironment("VIO_CORVANEIAA", "");
    expectIds({384, 385, 386, 387, 388, 389, 390, 391, 392, 768, 769, 770, 771, 772, 773, 774, 775, 776, 777});
}

// A screen of 1280 by 1024 at twice the size holds 640 by 512 pels, a title bar included. The special display's
// columns are too wide for it by their own formats.
TEST_F(Notebook, FitsAScreenOf640By512) {
    constexpr ui::Size SCREEN{640, 512};
    constexpr int TITLE_BAR = 24;
    const auto expectFits = [&](const char* set) {
        run([&] {
            const ui::Size size = frame.preferredSize();
            EXPECT_LE(size.width, SCREEN.width) << set;
            EXPECT_LE(size.height, SCREEN.height - TITLE_BAR) << set;
            cancel();
        });
    };
    expectFits("standard");
    kernel::setEnvironment("PELORIN_COUNTRY", "81");
    kernel::setEnvironment("PELORIN_DISPLAY_TYPE", "9");
    expectFits("Asian, high resolution");
}

TEST_F(Notebook, BothLibrariesShareSetupCmdAndOnlySaveWrites) {
    const std::string lan0 = "ifconfig lan0 10.1.1.5 netmask 255.255.255.0 -arp trailers\n";
    const std::string before = lan0 + "route add net 10.0.0.0 10.1.1.1\n";
    putFile(SETUP, before);
    const auto edit = [&] {
        turnTo(NETWORK, 8);
        type(item(CONTROL_BASES[7] + ADDRESS_FIELD), "10.7.0.1x");
        turnTo(ROUTING);
        user.dialogs.push_back([&](ui::Window dialog) {
            type(dialog.item(IDC_ROUTE_TYPE), "h ");
            confirmWith(dialog, {{IDC_ROUTE_ROUTER, "10.1.1.1"}});
        });
        click(item(IDC_ADD));
        turnTo(SLIP);
        click(item(IDC_SLIP_ENABLE));
        type(item(IDC_SLIP_PORT), "8  ");
        type(item(IDC_SLIP_ADDRESS), "10.2.0.1");
        type(item(IDC_SLIP_DESTINATION), "10.2.0.2");
    };
    run([&] {
        edit();
        user.answers = {ui::Answer::Yes};
        cancel();
    });
    EXPECT_EQ(fileContent(SETUP), before);
    EXPECT_EQ(fileContent(ETC + "SENDMAIL.BK1"), "<missing>");
    EXPECT_EQ(timesShown("Entry must be a digit or a period."), 1);

    run([&] { edit(), save(); });
    // The statements that were not changed stay as they were.
    EXPECT_EQ(fileContent(SETUP),
              lan0 +
                  "REM ifconfig lan7 10.7.0.1\nstart slip\nslipwait\nifconfig sl0 10.2.0.1 10.2.0.2\n"
                  "route add net 10.0.0.0 10.1.1.1\nroute add default 10.1.1.1 1\n");
    EXPECT_EQ(fileContent(ETC + "SLIP.CFG"), "interface sl0 { \n device=COM2,\n mtu=296,\n compression=off }\n");
}

TEST_F(Notebook, LeavingWithEditsAsksFirstHoweverItIsDone) {
    const std::string question = "The changes you have made have not been saved.";
    run([&] { cancel(); });
    EXPECT_EQ(timesShown(question), 0);

    const std::pair<const char*, std::function<void(ui::Window)>> ways[] = {
        {"Cancel", [](ui::Window frame) { click(frame.item(ui::DID_CANCEL)); }},
        {"Escape", [](ui::Window frame) { press(frame.item(quendral::IDC_SAVE), ui::Key::of(ui::VK_ESC)); }},
        {"close button", [](ui::Window frame) { frame.send(ui::WM_CLOSE); }},
    };
    for (const auto& [way, leave] : ways) {
        const long before = timesShown(question);
        run([&] {
            turnTo(SERVICES);
            type(item(IDC_HOST_NAME), "alpha");
            leave(frame);
            EXPECT_TRUE(frame.exists()) << way;
            user.answers = {ui::Answer::Yes};
            leave(frame);
        });
        EXPECT_EQ(timesShown(question), before + 2) << way;
    }
    // A check box has the focus, and the letter marks Cancel.
    run([&] {
        turnTo(AUTOSTART);
        click(item(TELNET_BOX));
        item(TELNET_BOX).setFocus();
        press(item(TELNET_BOX), ui::Key::of('c'));
        EXPECT_TRUE(frame.exists());
        cancel();
        user.answers = {ui::Answer::Yes};
        cancel();
    });
    EXPECT_EQ(fileContent(TCPSTART), "<missing>");
}

TEST_F(Notebook, CancelInAWriteReturnsToTheNotebookWithTheEdits) {
    kernel::setEnvironment("ETC", "C:\\NOWHERE");
    const auto notebookShows = [&](const std::function<void()>& script) {
        user.dialogs.push_back([&, script](ui::Window dialog) {
            frame = dialog;
            script();
        });
    };
    notebookShows([&] {
        turnTo(SERVICES);
        type(item(IDC_HOST_NAME), "alpha");
        // The mail program's own installation step goes on after a Cancel; the write of SENDMAIL.CF stops.
        save({ui::Answer::Cancel, ui::Answer::Cancel});
    });
    notebookShows([&] {
        turnTo(SERVICES);
        EXPECT_EQ(item(IDC_HOST_NAME).text(), "alpha");
        ASSERT_TRUE(kernel::makeDirectory("C:\\NOWHERE"));
        save({ui::Answer::Yes});
    });
    ASSERT_TRUE(quendral::runNotebook(quendral::PAGE_LIBRARIES, false));
    EXPECT_TRUE(user.dialogs.empty());
    EXPECT_EQ(timesShown("C:\\NOWHERE\\SENDMAIL.CF\"\n\ncould not be created"), 2);

    // Leaving the notebook that opened again is no success.
    kernel::setEnvironment("ETC", "C:\\ELSEWHERE");
    notebookShows([&] {
        turnTo(SERVICES);
        type(item(IDC_HOST_NAME), "beta");
        save({ui::Answer::Cancel, ui::Answer::Cancel});
    });
    notebookShows([&] {
        user.answers = {ui::Answer::Yes};
        cancel();
    });
    EXPECT_FALSE(quendral::runNotebook(quendral::PAGE_LIBRARIES, false));
    EXPECT_TRUE(user.dialogs.empty());
    EXPECT_TRUE(kernel::contains(fileContent("C:\\CONFIG.SYS"), "SET HOSTNAME=alpha\n"));
    kernel::setEnvironment("ETC", "C:\\TCPIP\\ETC");
}

TEST_F(Notebook, DefaultsCanBeUndoneAndAnEmptiedTableIsSaved) {
    putFile(SETUP, "route add default 10.1.1.1 1\n");
    run([&] {
        turnTo(ROUTING);
        EXPECT_FALSE(item(IDC_UNDO).isEnabled());
        click(item(IDC_DEFAULTS));
        EXPECT_FALSE(item(IDC_EDIT).isEnabled());
        user.answers = {ui::Answer::Yes};
        click(item(IDC_UNDO));
        EXPECT_TRUE(ui::List(item(IDC_ROUTES)).itemText(0).starts_with("DEFAULT "));
        click(item(IDC_DEFAULTS));
        save();
    });
    EXPECT_FALSE(kernel::contains(fileContent(SETUP), "route add"));
}

TEST_F(Notebook, TheInetdQuestionReturnsToTheNotebookAndParametersSurvive) {
    putFile(TCPSTART, "REM start telnetd -T\nstart /min ftpd -d\nstart /min tftpd c:\\Pub\n");
    putFile(ETC + "INETD.LST", "tftp udp tftpd\n");
    run([&] {
        turnTo(AUTOSTART);
        click(item(TELNET_BOX));
        click(item(FTP_BY_INETD));
        turnTo(SNMP);
        save({ui::Answer::Yes});
        click(item(INETD_BOX));
        save();
    });
    EXPECT_EQ(timesShown("You selected some servers to start with INETD"), 1);
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), "telnet tcp telnetd\nftp tcp ftpdc\n");
    for (const char* line :
         {"\nstart /min inetd\n", "\nREM start telnetd -T\n", "\nREM start ftpd \n", "\nstart /min tftpd c:\\Pub\n"}) {
        EXPECT_TRUE(kernel::contains("\n" + fileContent(TCPSTART), line)) << line;
    }
}

TEST_F(Notebook, ServicesAreSavedAndUntouchedFilesLeftAlone) {
    putFile(ETC + "TRUSERS", "# only a comment\n");
    run([&] {
        turnTo(SERVICES);
        EXPECT_FALSE(item(IDC_ADD).isEnabled());
        type(item(IDC_HOST_NAME), "alpha");
        type(item(IDC_DOMAIN), "example.test");
        for (int copy = 0; copy < 2; ++copy) addTo(IDC_NAMESERVERS, {{IDC_NAMESERVER_ADDRESS, "10.0.0.53"}});
        click(frame.item(quendral::IDC_NEXT));
        click(frame.item(quendral::IDC_NEXT));
        addTo(IDC_HOSTS, {{IDC_HOSTS_ADDRESS, "10.0.0.7"}, {IDC_HOSTS_NAME, "beta"}});
        save({ui::Answer::Yes});
    });
    EXPECT_EQ(timesShown("dropped because it was a duplicate entry"), 1);
    EXPECT_EQ(fileContent(ETC + "RESOLV"), "domain example.test\nnameserver 10.0.0.53\n");
    EXPECT_TRUE(fileContent(ETC + "HOSTS").starts_with("10.0.0.7         beta "));
    EXPECT_TRUE(fileContent(ETC + "SENDMAIL.CF").starts_with("DDexample.test\n"));
    EXPECT_TRUE(fileContent("C:\\CONFIG.SYS").ends_with("\nSET HOSTNAME=alpha\n"));
    EXPECT_EQ(fileContent(ETC + "TRUSERS"), "# only a comment\n");
}

// The notebook hands the focus to a page's first list without a notice, and a click on the line that is selected
// already raises none either: the list must still become the one that Add acts on.
TEST_F(Notebook, AListThatHasTheFocusTakesAdd) {
    run([&] {
        turnTo(SERVICES, 2);
        EXPECT_FALSE(item(IDC_ADD).isEnabled());
        item(IDC_PINGHOSTS).setFocus();
        settle();
        EXPECT_TRUE(item(IDC_ADD).isEnabled());
        cancel();
    });
}

// A click below the last line of a short list leaves Add, Edit and Delete enabled: they must still act.
TEST_F(Notebook, AClickInTheBlankPartOfAListLeavesItsButtonsWorking) {
    putFile(ETC + "PINGHOST.LST", "10.0.0.1 first\n10.0.0.2 second\n");
    run([&] {
        turnTo(SERVICES, 2);
        const ui::Window list = item(IDC_PINGHOSTS);
        choose(list, 1);
        clickAt(list, {4, 4});
        settle();
        EXPECT_EQ(ui::List(list).selection(), 1);
        for (const ui::Id button : {IDC_ADD, IDC_EDIT, IDC_DELETE}) EXPECT_TRUE(item(button).isEnabled());
        user.answers = {ui::Answer::Yes};
        click(item(IDC_DELETE));
        EXPECT_EQ(ui::List(list).count(), 1);
        save();
    });
    EXPECT_EQ(fileContent(ETC + "PINGHOST.LST"), "10.0.0.1 first\n");
}

// An interface takes an MTU of 68 to 65535 bytes: the field refuses other values, and the one it had stays.
TEST_F(Notebook, TheMtuFieldRefusesWhatNoInterfaceTakes) {
    putFile(SETUP, "ifconfig lan0 10.1.1.5 mtu 576\n");
    const ui::Id mtu = CONTROL_BASES[0] + MTU_FIELD;
    const std::string refusal = "It must be a number from 68 through 65535.";
    for (const char* value : {"99999", "67", "0"}) {
        run([&] {
            turnTo(NETWORK);
            retype(item(mtu), value);
            save();
        });
        EXPECT_EQ(fileContent(SETUP), "ifconfig lan0 10.1.1.5 mtu 576\n") << value;
    }
    EXPECT_EQ(timesShown(refusal), 3);

    run([&] {
        turnTo(NETWORK);
        retype(item(mtu), "68");
        save();
    });
    EXPECT_EQ(timesShown(refusal), 3);
    EXPECT_EQ(fileContent(SETUP), "ifconfig lan0 10.1.1.5 mtu 68\n");
}

TEST_F(Notebook, OnlyAnonymousNeedsNoPasswordAndTheLastUserTakesTheFileAlong) {
    run([&] {
        turnTo(SERVICES);
        choose(item(IDC_FTP_USERS), 0);
        user.dialogs.push_back([&](ui::Window dialog) {
            confirmWith(dialog, {{IDC_FTP_NAME, "Anonymous"}});
            confirmWith(dialog, {{IDC_FTP_NAME, "anonymous"}});
        });
        click(item(IDC_ADD));
        save();
    });
    EXPECT_EQ(timesShown("The FTP PASSWORD field is required"), 1);
    EXPECT_EQ(fileContent(ETC + "TRUSERS"), "user: anonymous  \nrd: \nwr: \n\n");

    run([&] {
        turnTo(SERVICES);
        choose(item(IDC_FTP_USERS), 0);
        user.answers = {ui::Answer::Yes};
        click(item(IDC_DELETE));
        EXPECT_EQ(ui::List(item(IDC_FTP_USERS)).itemText(0), "<NO ENTRIES>");
        save();
    });
    EXPECT_EQ(fileContent(ETC + "TRUSERS"), "<missing>");
}

TEST_F(Notebook, EditingRefusesDuplicatesAndGapsAndKeepsLongValuesWhole) {
    const std::string longOid = "1.3.6.1.4.1.99999.1.2.3.4.5.6.7.8.";
    putFile(ETC + "MIB2.TBL", "first 1. Number\nsecond " + longOid + " TimeTicks\n");
    run([&] {
        turnTo(SNMP);
        choose(item(IDC_MIB_ENTRIES), 1);
        user.dialogs.push_back([&](ui::Window dialog) {
            confirmWith(dialog, {{IDC_MIB_NAME, "first"}});
            dialog.item(IDC_MIB_NAME).setText("");
            confirmWith(dialog, {});
            confirmWith(dialog, {{IDC_MIB_NAME, "First"}});
        });
        click(item(IDC_EDIT));
        save();
    });
    EXPECT_EQ(timesShown("duplicate textual names"), 1);
    EXPECT_EQ(timesShown("cannot be left empty"), 1);
    EXPECT_TRUE(fileContent(ETC + "MIB2.TBL").ends_with("\nFirst                    " + longOid + " TimeTicks\n"));
}

TEST_F(Notebook, TheEleventhPageIsWrittenToo) {
    kernel::setEnvironment("PELORIN_DBCS", "1");
    putFile(ETC + "DBCSCONV.INI", "euc=K\n");
    run([&] {
        turnTo(DBCS);
        EXPECT_TRUE(item(IDC_DBCS_TELNET_DBCS).isEnabled());
        EXPECT_FALSE(item(IDC_DBCS_TELNET_EUC).isEnabled() || item(IDC_DBCS_FTP_JIS).isEnabled());
        click(item(IDC_DBCS_JAPAN));
        click(item(IDC_DBCS_FTP_JIS));
        save();
    });
    EXPECT_TRUE(kernel::contains(fileContent(ETC + "DBCSCONV.INI"), "[ftp]\n        default=jis  \n"));
}

}  // namespace
}  // namespace cfgpages
