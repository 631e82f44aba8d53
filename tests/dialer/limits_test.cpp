#include <gmock/gmock.h>

#include "dialer/engine/session.h"
#include "platform/profile/profile.h"
#include "tests/dialer/fake_line.h"
#include "tests/support/scripted_server.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::RecordingFront;
using testing::StepSession;
namespace field = account::answer;

class Limits : public ::testing::Test {
protected:
    Limits() {
        account::SaveTimeoutData({.inactivity = 600, .duration = 0, .warning = 60});
        session.readSettings();
        session.setInterfaceReader([this](std::string_view) { return reading; });
        session.SetStatus(StatusCode::Connected, "Connected.");
        session.setHangUpEnabled(true);
    }

    RecordingFront front;
    StepSession session{front};
    InterfaceReading reading{.result = 0, .received = 100, .sent = 50};
};

TEST_F(Limits, AQuietLineIsWarnedBeforeTheLimitAndThenHungUp) {
    session.CheckTimeouts(0);
    session.CheckTimeouts(530);
    EXPECT_TRUE(front.warnings.empty());
    session.CheckTimeouts(540);
    EXPECT_THAT(front.warnings, ElementsAre(2));
    session.CheckTimeouts(600);
    EXPECT_THAT(front.commands, Contains(IDM_HANGUP));
    EXPECT_THAT(front.traceLines(), Contains("<Disconnected after 10 minutes of inactivity>"));
    EXPECT_THAT(front.boxes.back(), HasSubstr("disconnected after 10 minutes of inactivity."));
}

TEST_F(Limits, TrafficClosesTheWarningAndStartsTheIdleTimeAgain) {
    session.CheckTimeouts(0);
    session.CheckTimeouts(540);
    reading.received += 10;
    session.CheckTimeouts(550);
    EXPECT_EQ(front.warningsClosed, 1);
    session.setWarningOpen(0);
    session.CheckTimeouts(1100);
    EXPECT_THAT(front.commands, ::testing::Not(Contains(IDM_HANGUP)));
}

TEST_F(Limits, RefusingTheWarningKeepsTheLimit) {
    session.CheckTimeouts(0);
    session.CheckTimeouts(540);
    session.warningRefused(2);
    session.setWarningOpen(0);
    session.CheckTimeouts(550);
    EXPECT_EQ(front.warnings.size(), 1u);
    session.CheckTimeouts(600);
    EXPECT_THAT(front.commands, Contains(IDM_HANGUP));
}

// A configuration server that answers with `result`, with two login messages and with the download flag.
std::function<void(support::Connection&)> answering(const std::string& result, std::vector<std::string>* requests,
                                                    char download = 'N') {
    return [result, requests, download](support::Connection& connection) {
        requests->push_back(connection.read(request::RECORD_SIZE));
        request::InfoServerRecord answer;
        const auto put = [&](size_t offset, std::string_view text, size_t width) {
            answer.setText(request::DATA_OFFSET + offset, text, width);
        };
        put(field::RESULT, result, field::RESULT_WIDTH);
        put(field::WWW, "http://" + result + "/", field::WIDE);
        put(field::MESSAGES, "first message", field::MESSAGE_WIDTH);
        put(field::MESSAGES + 5 * field::MESSAGE_WIDTH, "sixth message", field::MESSAGE_WIDTH);
        answer.bytes[request::DATA_OFFSET + field::DOWNLOAD_FLAG] = download;
        connection.send({reinterpret_cast<const char*>(answer.bytes.data()), answer.bytes.size()});
    };
}

class InfoServer : public ::testing::Test {
protected:
    void ask(const std::string& first, const std::string& second, char download = 'N') {
        support::ScriptedServer one(answering(first, &requests, download));
        support::ScriptedServer two(answering(second, &requests),
                                    {net::Address::fromOctets({127, 0, 0, 2}), one.port()});
        ASSERT_TRUE(profile::Profile::system().setText("Quelbrand", "Port", std::to_string(one.port())));
        account::SaveUserData("user", {.configServer1 = "127.0.0.1", .configServer2 = "127.0.0.2", .www = "old"});
        session.submitCredentials({"acct", "user", "pw", ""});
        session.InfoServerThread({});
    }

    RecordingFront front;
    StepSession session{front};
    std::vector<std::string> requests;
};

TEST_F(InfoServer, ABadFirstAnswerAsksTheSecondServerWhoseMessagesAreShownInOrder) {
    ask("0000001", "00000000");
    ASSERT_EQ(requests.size(), 2u);
    const request::InfoServerRecord* sent = reinterpret_cast<const request::InfoServerRecord*>(requests[0].data());
    EXPECT_EQ(sent->kind(), request::KIND_CONFIGURATION);
    EXPECT_EQ(sent->value(), request::CONFIGURATION_VALUE);
    EXPECT_EQ(sent->text(request::DATA_OFFSET + 45), "user");
    EXPECT_EQ(sent->text(request::DATA_OFFSET + 71), "Pelorin 2.3.0");
    EXPECT_EQ(sent->text(request::DATA_OFFSET + 88), "TRANSACTION ID");
    EXPECT_THAT(front.traceLines(), Contains("<first Configuration Server unavailable '0000001'>"));
    EXPECT_THAT(front.traceLines(), Contains("received config server response"));
    const std::vector<std::string> messages(front.boxes.end() - 2, front.boxes.end());
    EXPECT_THAT(messages, ElementsAre("first message", "sixth message"));
    EXPECT_EQ(account::RestoreUserData("user").www, "http://00000000/");
}

TEST_F(InfoServer, TheDownloadItAsksForRunsUntilTheHangUp) {
    account::SavePhoneData({.detailedTrace = true});
    session.readSettings();
    std::vector<kernel::Process> started;
    session.setProgramStarter([&](std::string_view program, const std::vector<std::string>& arguments) {
        EXPECT_EQ(program, "ASSIST.EXE");
        EXPECT_EQ(arguments, (std::vector<std::string>{"download", "program"}));
        auto process = kernel::Process::start("sleep", {"60"});
        if (process) started.push_back(*process);
        return process;
    });
    ask("00000000", "00000000", 'Y');
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(front.boxes.back(), HasSubstr("The programs are being downloaded automatically"));
    EXPECT_FALSE(started[0].wait(0ms).has_value());

    session.HangUp();
    EXPECT_TRUE(started[0].wait(5s).has_value());
    EXPECT_THAT(front.traceLines(), Contains("[auto-download process ended]"));
}

// A configuration-server thread that the dial thread started just as the hang-up ended the helpers starts nothing.
TEST_F(InfoServer, NoDownloadStartsOnceTheHangUpHasBegun) {
    int starts = 0;
    session.setProgramStarter([&](std::string_view, const std::vector<std::string>&) {
        ++starts;
        return kernel::Process::start("true", {});
    });
    session.HangUp();
    ask("00000000", "00000000", 'Y');
    EXPECT_THAT(front.traceLines(), Contains("received config server response"));
    EXPECT_EQ(starts, 0);
}

TEST_F(InfoServer, WhenBothAnswerBadlyTheSettingsStayAsTheyWere) {
    ask("0000001", "9999999");
    EXPECT_THAT(front.traceLines(), Contains("<second Configuration Server unavailable '9999999'>"));
    EXPECT_EQ(account::RestoreUserData("user").www, "old");
}

}  // namespace
}  // namespace dialer
