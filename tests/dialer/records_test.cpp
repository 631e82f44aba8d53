#include <gmock/gmock.h>

#include "platform/account/account.h"
#include "platform/kernel/file.h"
#include "platform/programs/slip/slip_frames.h"
#include "tests/support/scratch_drive.h"

namespace {

namespace field = account::answer;

request::InfoServerRecord answerWith(std::string_view result) {
    request::InfoServerRecord answer;
    answer.setText(request::DATA_OFFSET + field::RESULT, result, field::RESULT_WIDTH);
    answer.setText(request::DATA_OFFSET + field::WWW, "http://www.example/", field::WIDE);
    answer.setText(request::DATA_OFFSET + field::NEWS, "news\x01host", field::WIDE);
    answer.setText(request::DATA_OFFSET + field::NAME_SERVER_1, "10.0.2.3", field::NARROW);
    return answer;
}

TEST(InfoServerAnswer, OnlyAGoodAnswerChangesTheSettingsAndNoFieldWithControlCharacters) {
    account::SaveUserData("user", {.news = "old-news", .www = "old-www"});
    account::SaveUserDataFromInfoServResponse("user", answerWith("0000001"), "acct");
    EXPECT_EQ(account::RestoreUserData("user").www, "old-www");
    account::SaveUserDataFromInfoServResponse("user", answerWith("00000000"), "acct");
    EXPECT_EQ(account::RestoreUserData("user").www, "http://www.example/");
    EXPECT_EQ(account::RestoreUserData("user").news, "old-news");
}

TEST(InfoServerAnswer, TheBrowsersProfileNamesTheUsersConnection) {
    account::SaveUserData("user", {.news = "news.example", .www = "http://www.example/", .mailDomain = "example"});
    account::UpdateTcpIpIniFileForUser("user", 1);
    const std::string profile = support::fileContent(account::tcpIpIniFile());
    for (const char* line : {"CURRENT_CONNECTION=user", "DEFAULT_NEWS=news.example", "DEFAULT_WWW=http://www.example/",
                             "LOGIN_ID=user", "DOMAIN_NAME=example"})
        EXPECT_THAT(profile, ::testing::HasSubstr(line));
}

TEST(Resolver, TheFirstRewriteKeepsTheOriginalAndRestoreBringsItBack) {
    const std::string resolv = "C:\\TCPIP\\ETC\\RESOLV";
    support::putFile(resolv, "nameserver 192.0.2.1\n");
    account::SaveUserData("user", {.nameServer1 = "10.0.2.3"});
    EXPECT_EQ(account::UpdateResolvFileForUser("user", 1), 1);
    EXPECT_EQ(account::UpdateResolvFileForUser("user", 0), 1);
    EXPECT_EQ(support::fileContent(resolv), "nameserver 10.0.2.3\n");
    account::RestoreOriginalResolvFile();
    EXPECT_EQ(support::fileContent(resolv), "nameserver 192.0.2.1\n");
    account::SaveUserData("other", {});
    EXPECT_EQ(account::UpdateResolvFileForUser("other", 1), 0);
}

TEST(Resolver, AResolverFileThatWasNotThereIsRemovedAgain) {
    account::SaveUserData("user", {.nameServer1 = "10.0.2.3"});
    ASSERT_EQ(account::UpdateResolvFileForUser("user", 1), 1);
    account::RestoreOriginalResolvFile();
    EXPECT_FALSE(kernel::fileExists("C:\\TCPIP\\ETC\\RESOLV"));
}

TEST(Password, IsHeldInMemoryOnly) {
    account::UpdateTcpIpIniFileForCurrentUser("user", "secret");
    EXPECT_TRUE(account::HasStoredPassword());
    account::UpdateTcpIpIniFileForUser("user", 1);
    EXPECT_THAT(support::fileContent(account::tcpIpIniFile()), ::testing::Not(::testing::HasSubstr("secret")));
    account::UpdateTcpIpIniFileForCurrentUser("user", "");
    EXPECT_FALSE(account::HasStoredPassword());
}

kernel::Bytes packet(size_t size, uint8_t fill) {
    kernel::Bytes bytes(size, fill);
    bytes[0] = 0x45;
    bytes[1] = 0;
    bytes[2] = static_cast<uint8_t>(size >> 8);
    bytes[3] = static_cast<uint8_t>(size);
    return bytes;
}

TEST(SlipFrames, PacketsWithEndAndEscapeBytesComeThroughWhole) {
    std::vector<kernel::Bytes> delivered;
    slip::FrameDecoder decoder([&](kernel::ByteSpan bytes) { delivered.emplace_back(bytes.begin(), bytes.end()); });
    const kernel::Bytes ends = packet(40, slip::END), escapes = packet(60, slip::ESC);
    decoder.feed("noise" + slip::encodeFrame(ends) + slip::encodeFrame(escapes));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], ends);
    EXPECT_EQ(delivered[1], escapes);
    EXPECT_EQ(decoder.dropped(), 1);
}

TEST(SlipFrames, OverLongBadlyEscapedAndNonIpv4FramesAreDropped) {
    int delivered = 0;
    slip::FrameDecoder decoder([&](kernel::ByteSpan) { ++delivered; });
    decoder.feed(slip::encodeFrame(packet(slip::MTU + 1, 1)));
    decoder.feed("\xC0\x45\xDB\x01\xC0");
    kernel::Bytes ipv6 = packet(40, 0);
    ipv6[0] = 0x60;
    decoder.feed(slip::encodeFrame(ipv6));
    decoder.feed(slip::encodeFrame(packet(slip::MTU, 1)));
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(decoder.dropped(), 3);
}

}  // namespace
