#include <gmock/gmock.h>

#include <filesystem>

#include "cfgpages/common/files/ip_address.h"
#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "tests/cfgpages/model_fixture.h"

namespace cfgpages {
namespace {

bool isOwnerOnly(const std::string& path) {
    using std::filesystem::perms;
    const perms mode = std::filesystem::status(*kernel::hostPath(path)).permissions();
    return mode == (perms::owner_read | perms::owner_write);
}

const SaveTarget TARGET{.description = "Test Data", .path = ETC + "DATA.CFG", .backupPattern = ETC + "DATA.BK*"};

TEST(IpAddress, IsCutToItsValidPartAndReported) {
    const struct {
        const char* token;
        const char* address;
        bool reported;
    } cases[] = {
        {"255.249.199.100", "255.249.199.100", false},
        {"10.0.0.256", "10.0.0.25", true},
        {"300.1.1.1", "30.1.1.1", true},
        {".1..2.3.4", "1.2.3.4", false},
        {"1.2.3.4.5", "1.2.3.4", true},
        {"1x0.010.1234", "10.01.123", true},
    };
    for (const auto& [token, address, reported] : cases) {
        ScriptedUser user;
        const std::string line = std::string(token) + " next";
        LineScanner cursor(line);
        EXPECT_EQ(get_ip_address(user, cursor, "ROUTE"), address);
        EXPECT_EQ(user.timesShown("a(n) ROUTE statement"), reported) << token;
        EXPECT_EQ(cursor.rest(), " next");
    }
}

TEST(Backups, FollowTheHighestDigitAndRotateAtNine) {
    ScriptedUser user;
    putFile(ETC + "DATA.BKP", "not a numbered backup");
    putFile(ETC + "DATA.BK5", "5");
    putFile(TARGET.path, "6");
    for (const char* text : {"7", "8", "9", "10", "11"}) EXPECT_EQ(saveFile(user, TARGET, text), SaveResult::Saved);
    EXPECT_EQ(fileContent(ETC + "DATA.BK4"), "5");
    EXPECT_EQ(fileContent(ETC + "DATA.BK8"), "9");
    EXPECT_EQ(fileContent(ETC + "DATA.BK9"), "10");
    EXPECT_EQ(fileContent(TARGET.path), "11");
    EXPECT_TRUE(user.boxes.empty());
}

TEST(Backups, WithoutOneTheRewriteStillSeesTheCurrentText) {
    ScriptedUser user;
    user.answers = {Answer::Yes, Answer::No};
    for (int number = 1; number <= 9; ++number) {
        const std::string name = "DATA.BK" + std::to_string(number);
        putFile(ETC + name, "older\n");
        ASSERT_TRUE(kernel::setReadOnly(ETC + name, true));
    }
    putFile(TARGET.path, "current\r\n");
    rewriteFile(user, TARGET, [](std::string_view old) { return std::string(old) + "more\n"; });
    EXPECT_EQ(fileContent(TARGET.path), "current\r\nmore\r\n");
    EXPECT_EQ(user.timesShown("The backup file:"), 2);
    EXPECT_EQ(user.timesShown("The Test Data will be saved without retaining a backup"), 1);
}

TEST_F(ServicesModel, RefusalsLeaveEveryFileAsItWas) {
    const std::string files[] = {ETC + "TRUSERS",      ETC + "RESOLV",    ETC + "DBCSCONV.INI", ETC + "SENDMAIL.CF",
                                 BIN + "TCPSTART.CMD", BIN + "SETUP.CMD", ETC + "SLIP.CFG",     CONFIG_SYS};
    for (const std::string& path : files) {
        putFile(path, "old\n");
        ASSERT_TRUE(kernel::setReadOnly(path, true));
    }
    putFile(ETC + "INETD.LST", "telnet tcp telnetd\n");
    services::tcpip_data& data = load();
    data.services.ftpUsers.update({{.name = "anonymous"}});
    data.services.domain.update("example.test");
    data.services.hostName.update("alpha");
    data.dbcs.changed = data.start_changed = data.slip.setup_cmd_changed = true;

    // RESOLV is asked about for its backup and its text, SENDMAIL.CF for each of its two updates.
    std::deque<Answer> answers(9, Answer::No);
    answers.insert(answers.end(), {Answer::Yes, Answer::No});
    save(answers);
    for (const std::string& path : files) EXPECT_EQ(fileContent(path), "old\n") << path;
    EXPECT_EQ(fileContent(ETC + "INETD.LST"), "telnet tcp telnetd\n");
    EXPECT_EQ(user.timesShown("The Configure Services Data were not saved."), 1);
    EXPECT_EQ(user.timesShown("unexpected format"), 0);
}

TEST_F(ServicesModel, CancelStopsTheFilesThatFollow) {
    kernel::setEnvironment("ETC", "C:\\NOWHERE");
    putFile(BIN + "TCPSTART.CMD", "start telnetd\n");
    services::tcpip_data& data = load();
    data.start_changed = data.slip.setup_cmd_changed = true;
    data.services.contact.update("nobody");
    EXPECT_EQ(save({Answer::Cancel}), SaveResult::Cancelled);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.timesShown("INETD.LST\"\n\ncould not be created"), 1);
    EXPECT_EQ(fileContent(BIN + "TCPSTART.CMD"), "start telnetd\n");
    EXPECT_EQ(fileContent(BIN + "SETUP.BK1"), MISSING);
}

TEST_F(ServicesModel, SecretsAreOwnerOnlyAndTheDosKitGetsCopies) {
    kernel::setEnvironment("PELORIN_PATH", "C:\\TCPIP\\BIN;C:\\MY KIT\\DRIVERS");
    putFile("C:\\MY KIT\\DRIVERS\\VDOSTCP.VDD", "");
    putFile("C:\\MY KIT\\dos\\ETC\\HOSTS", "10.0.0.1 gone\n");
    putFile(ETC + "HOSTS", "10.0.0.1 gone\n");
    putFile(ETC + "TRUSERS", "user: ann old\n");
    services::tcpip_data& data = load();
    data.services.hosts.update({});
    data.services.ftpUsers.update({{"ann", "new"}});
    data.services.remotePassword.update("hidden");
    data.snmp.communities = {{"private"}};
    data.snmp.community_changed = true;
    save({Answer::Yes});

    const std::string copy = "C:\\MY KIT\\dos\\ETC\\TRUSERS";
    EXPECT_EQ(fileContent(copy), "user: ann new \n");
    EXPECT_EQ(fileContent("C:\\MY KIT\\dos\\ETC\\HOSTS"), MISSING);
    for (const std::string& path : {ETC + "TRUSERS", copy, ETC + "PW.SRC", CONFIG_SYS, std::string("C:\\CONFIG.BK1")}) {
        EXPECT_TRUE(isOwnerOnly(path)) << path;
    }
}

TEST_F(ServicesModel, DirectoriesComeFromTheLandmarkWhateverTheirNames) {
    kernel::setEnvironment("ETC", std::nullopt);
    putFile(CONFIG_SYS, "SET PATH=C:\\NET\\PROGRAMS\r\n");
    kernel::setEnvironment("PELORIN_PATH", "C:\\NET\\PROGRAMS");
    putFile("C:\\NET\\PROGRAMS\\TELNET.EXE", "");
    kernel::setEnvironment("PELORIN_COUNTRY", "82");
    load();
    EXPECT_EQ(systemInfo.base_directory, "C:\\NET");
    EXPECT_EQ(systemInfo.etc_directory, "C:\\NET\\ETC");
    EXPECT_EQ(systemInfo.AdapterType, ADAPTER_ASIAN);
}

// The trace and the closing box name the landmark as the user knows it.
TEST_F(ServicesModel, AMissingStackIsTracedAndEndsTheProgram) {
    struct Reporter : ScriptedUser {
        Answer show(const Box& box) override {
            kernel::printError("%s\n", box.text);
            return ScriptedUser::show(box);
        }
    } desktop;
    ASSERT_TRUE(kernel::setCurrentDirectory(support::scratchDirectory()));
    debug = true;
    services::get_general_info(desktop);
    EXPECT_THAT(fileContent("QUENDRAL.LOG"),
                testing::AllOf(testing::StartsWith("\n********** CALDERIN GET_GENERAL_INFO **********\n"),
                               testing::HasSubstr("FINDING TCPIP DIRECTORIES \nFound telnet.exe\n")));
    kernel::setEnvironment("PELORIN_PATH", "C:\\NOWHERE");
    EXPECT_EXIT(services::get_general_info(desktop), testing::ExitedWithCode(1),
                "Unable to locate the <tcpip>/bin directory\\.  QUENDRAL will end\\.  \\(Error Type 2\\)");
    debug = false;
    EXPECT_THAT(fileContent("QUENDRAL.LOG"),
                testing::EndsWith("FINDING TCPIP DIRECTORIES \nCould not find telnet.exe"));
}

}  // namespace
}  // namespace cfgpages
