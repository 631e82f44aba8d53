#include <gmock/gmock.h>

#include "dialer/engine/session.h"
#include "tests/dialer/fake_line.h"
#include "tests/support/scratch_drive.h"

namespace dialer {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::FakeModem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RecordingFront;
using testing::StepSession;

const std::vector<std::string> LINE_ENDS = {"\r\n", "\r", "&"};

// The modem and gateway of a good call; `login` answers the credentials line.
std::string goodCall(const std::string& received, const std::function<std::string(const std::string&)>& login) {
    if (received == "ATM0DT9,5550100\r") return "\r\nCONNECT 9600\r\n";
    if (received.starts_with("AT")) return "\r\nOK\r\n";
    if (received == "&") return "==>";
    if (received == "1.1\r\n") return "GW1\r\n==>";
    if (received == "INTERNET\r\n") return "==>";
    if (received == "\r\n") return "10.0.2.2 ok\r\n";
    return login(received);
}

class Engine : public ::testing::Test {
protected:
    Engine() {
        account::SavePhoneData({.primary = "555-0100", .prefix = "9,", .detailedTrace = true});
        account::SaveModemData({.init1 = "AT&F", .speakerOff = true});
        session.readSettings();
    }
    ~Engine() override { (void)session.CloseCommPort(); }

    // Every case talks to the fake modem over a pseudo-terminal.
    void SetUp() override {
        if (const auto refused = FakeModem::unavailable()) {
            if (kernel::getEnvironment("CI")) FAIL() << "no pseudo-terminal: " << *refused;
            GTEST_SKIP() << "no pseudo-terminal for this user: " << *refused;
        }
    }

    // Opens and configures COM1 and starts reading it.
    void openLine() {
        ASSERT_TRUE(session.OpenCommPort("COM1", {}));
        ASSERT_TRUE(session.ConfigureCommPort({}));
        session.startReadThread();
    }

    void connect() {
        ASSERT_NO_FATAL_FAILURE(openLine());
        ASSERT_EQ(session.InitializeModem({}), ANSWERED);
        ASSERT_EQ(session.DialNumber("555-0100", {}), ANSWERED);
    }

    // The user presses OK every 200 ms until the dialogue ends.
    int logIn(const std::string& password) {
        std::jthread user([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                session.submitCredentials({"ACCT", "User", password, ""});
                std::this_thread::sleep_for(200ms);
            }
        });
        return session.runLoginScript({});
    }

    RecordingFront front;
    StepSession session{front};
};

TEST_F(Engine, AGoodCallDialsTheDigitsBehindThePrefixAndReadsBothAddresses) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) {
        return goodCall(received,
                        [](const std::string& line) { return line == "acct user pw\r\n" ? "10.0.2.15 ok\r\n" : ""; });
    });
    connect();
    EXPECT_THAT(modem.received(), Contains("AT&F\r"));
    EXPECT_EQ(session.dialledNumber(), "9,5550100");
    EXPECT_EQ(session.connectText(), " 9600");
    ASSERT_EQ(logIn("PW"), 0);
    EXPECT_EQ(session.gatewayId(), "GW1");
    EXPECT_EQ(session.localAddress(), "10.0.2.15");
    EXPECT_EQ(session.destinationAddress(), "10.0.2.2");
    EXPECT_THAT(front.allTraces(), HasSubstr("acct user <password>"));
}

TEST_F(Engine, TheConnectTextIsTheRestOfTheLineEvenWithEcho) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) -> std::string {
        if (received.starts_with("ATM0DT")) return received + "\r\nCONNECT 14400/ARQ\r\n";
        return received + "\r\nOK\r\n";
    });
    connect();
    EXPECT_EQ(session.connectText(), " 14400/ARQ");
}

TEST_F(Engine, PasswordsNeverReachTheTraceOrABoxEvenWhenTheGatewayEchoesThem) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) {
        return goodCall(received, [](const std::string& line) { return line + "!Error 12 " + line; });
    });
    connect();
    EXPECT_EQ(logIn("Secret1"), -1);
    for (const auto& text : front.traceLines()) EXPECT_THAT(text, Not(HasSubstr("secret1")));
    for (const auto& text : front.boxTexts()) EXPECT_THAT(text, Not(HasSubstr("secret1")));
}

TEST_F(Engine, AGatewayErrorIsShownForEachOfTheThreeTries) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) {
        return goodCall(received, [](const std::string&) { return "!Error 12 Bad\r\n"; });
    });
    connect();
    EXPECT_EQ(logIn("p"), -1);
    EXPECT_EQ(front.boxes.size(), 3u);
    for (const auto& box : front.boxTexts()) EXPECT_THAT(box, EndsWith("\n\n12 Bad"));
    EXPECT_EQ(front.statuses.back(), "Login failed, incorrect ID or password.");
}

TEST_F(Engine, AnImproperLocalAddressFailsTheLogin) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) {
        return goodCall(received, [](const std::string&) { return "10.0.2.256 x\r\n"; });
    });
    connect();
    EXPECT_EQ(logIn("pw"), -1);
    EXPECT_EQ(front.statuses.back(), "Login failed, improper local IP address.");
    // The hang-up that follows keeps the cause in sight.
    session.HangUp();
    EXPECT_EQ(front.statuses.back(), "Login failed, improper local IP address. Disconnected.");
}

TEST_F(Engine, AHangUpTracesTheEndOfTheReadThreadOnce) {
    FakeModem modem(LINE_ENDS, [](const std::string&) { return ""; });
    ASSERT_NO_FATAL_FAILURE(openLine());
    session.HangUp();
    const auto lines = front.traceLines();
    EXPECT_EQ(std::ranges::count(lines, "[Read thread ended]"), 1);
    EXPECT_EQ(front.statuses.back(), "Disconnected.");
}

TEST_F(Engine, BusyAndNoCarrierEndADialAtOnce) {
    for (const auto& [answer, result] : {std::pair{"\r\nBUSY\r\n", LINE_BUSY}, {"\r\nNO CARRIER\r\n", NO_DIAL_TONE}}) {
        FakeModem modem(LINE_ENDS, [answer](const std::string& received) -> std::string {
            return received.starts_with("ATM0DT") ? answer : "\r\nOK\r\n";
        });
        ASSERT_NO_FATAL_FAILURE(openLine());
        ASSERT_EQ(session.InitializeModem({}), ANSWERED);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(session.DialNumber("555-0100", {}), result) << answer;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        (void)session.CloseCommPort();
    }
}

TEST_F(Engine, ANumericResultCodeAnswersAtAndRingIsSkipped) {
    FakeModem modem(LINE_ENDS, [](const std::string& received) -> std::string {
        if (received == "AT\r") return "RING\r\n0\r";
        return "\r\nOK\r\n";
    });
    ASSERT_NO_FATAL_FAILURE(openLine());
    EXPECT_EQ(session.ModemCommand("AT\r", "OK", 3000, {}), ANSWERED);
    EXPECT_THAT(front.traceLines(), Contains("RING"));
}

TEST_F(Engine, ALockedPortAsksOnceAndThenSaysItIsStillInUse) {
    FakeModem modem(LINE_ENDS, [](const std::string&) { return ""; });
    auto holder = kernel::SerialPort::open("COM1", kernel::SerialPort::Sharing::Exclusive);
    ASSERT_TRUE(holder);
    front.yes = true;
    EXPECT_FALSE(session.OpenCommPort("COM1", {}));
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_THAT(front.questions[0], HasSubstr("is in-use by another program"));
    EXPECT_THAT(front.boxes.back(), HasSubstr("is still in-use"));
    (void)holder->close();
    EXPECT_TRUE(session.OpenCommPort("COM1", {}));
}

TEST_F(Engine, ADeviceWithoutLineSettingsFailsAtTheFirstQuery) {
    const std::string file = support::scratchDirectory() + "/not-a-terminal";
    support::putFile(file, "");
    kernel::setEnvironment("PELORIN_COM1", file);
    ASSERT_TRUE(session.OpenCommPort("COM1", {}));
    EXPECT_FALSE(session.ConfigureCommPort({}));
    EXPECT_THAT(front.boxTexts(), ElementsAre("The COMM port DCB parameters could not be queried."));
}

// A dial without a number or without modem strings is refused before the port opens; when both are missing the
// modem strings are asked for.
TEST(Dial, AMissingSettingRefusesTheDialAndOpensTheSettings) {
    const std::string phone = "Please enter a phone number to dial.";
    const std::string modem = "Please enter a modem command string.";
    struct Case {
        const char* primary;
        const char* init1;
        std::optional<std::string> registrationNumber;
        std::string message;
    };
    const Case cases[] = {
        {"", "AT&F", std::nullopt, phone},
        {"555-0100", "", std::nullopt, modem},
        {"", "", std::nullopt, modem},
        {"555-0100", "AT&F", "", phone},
        {"", "", "", modem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " for primary '" + c.primary + "', init '" + c.init1 + "'" +
                     (c.registrationNumber ? ", registering" : ""));
        RecordingFront refused;
        StepSession dial{refused};
        account::SavePhoneData({.primary = c.primary});
        account::SaveModemData({.init1 = c.init1});
        dial.readSettings();
        if (c.registrationNumber) dial.setRegistrationMode(*c.registrationNumber);
        dial.DialThread({});
        EXPECT_THAT(refused.boxTexts(), ElementsAre(c.message));
        EXPECT_THAT(refused.commands, ElementsAre(IDM_HANGUP, IDM_SETTINGS));
    }
}

TEST(DialDigits, OnlyDigitsAndCommasUpToTheFirstLetter) {
    const std::pair<const char*, const char*> cases[] = {{"(555) 010-0,,1", "5550100,,1"},
                                                         {"+1 555 0100", "15550100"},
                                                         {"555*0100#", "5550100"},
                                                         {"555-CALL-9", "555"},
                                                         {"", ""}};
    for (const auto& [number, digits] : cases) EXPECT_EQ(FilterDialDigits(number), digits) << number;
}

TEST(DottedAddress, FourPartsOfOneToThreeDigitsUpTo255) {
    for (const char* good : {"10.0.2.15", "0.0.0.0", "255.255.255.255"}) EXPECT_EQ(CheckDottedAddress(good), 0) << good;
    for (const char* bad : {"10.0.2.256", "10.0.2", "1.2.3.4.5", "a.b.c.d", "1..2.3", "+1.2.3.4", "1.2.3.4;x",
                            "0001.2.3.4", "1.2.3. 4", ""})
        EXPECT_EQ(CheckDottedAddress(bad), -1) << bad;
}

TEST(ReceiveBuffer, AZeroByteHidesNothingThatFollows) {
    ReceiveBuffer buffer;
    buffer.append(std::string_view("OK\0CONNECT", 10));
    EXPECT_EQ(buffer.unread(), "OKCONNECT");
}

// The boxes show all of the gateway's words after "!Error ", up to the line's end, wherever the error stands.
TEST(GatewayErrors, TheBoxShowsTheWholeTextAfterTheErrorWord) {
    const std::string exchange = "The following error was received from the Gateway:\n\n";
    const std::string reply = "The following error was received:\n\n";
    const std::pair<std::string, std::string> cases[] = {
        {gatewayErrorText("!Error Invalid-password\r\n==>"), exchange + "Invalid-password"},
        {gatewayErrorText("acct user <password>\r\n!Error 12 Bad\r\n"), exchange + "12 Bad"},
        {gatewayErrorText("==>"),
         "The proper response was not received from the gateway. Check that the correct "
         "phone number was dialed and try again in a moment."},
        {replyErrorText("!Error Invalid-password\r\n"), reply + "Invalid-password"},
        {replyErrorText("acct user !Error No such user\r\n"), reply + "No such user"},
        {replyErrorText("!Error x"), "!Error x"},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

TEST(DownloadEstimate, FollowsTheConnectSpeed) {
    EXPECT_EQ(downloadEstimate(" 9600"), "should take approximately 7 minutes.");
    EXPECT_EQ(downloadEstimate("\r\n14400"), "should take approximately 5 minutes.");
    EXPECT_EQ(downloadEstimate("33600"), "may take 3 to 20 minutes.");
}

class Counters : public ::testing::Test {
protected:
    Counters() {
        session.setInterfaceReader([this](std::string_view) { return reading; });
    }

    RecordingFront front;
    StepSession session{front};
    InterfaceReading reading{.result = 0};
};

TEST_F(Counters, ThroughputCoversTheLastSamplesAndIsZeroForEqualSeconds) {
    session.SampleThroughput();
    EXPECT_EQ(front.counters[Counter::Throughput], "0  b/s");
    session.setStartTime(0);
    session.SetStatus(StatusCode::Connected, "Connected.");
    for (int second = 1; second <= 9; second += 2) {
        reading.received = static_cast<uint64_t>(second) * 100;
        session.clockTick(second);
    }
    EXPECT_EQ(front.counters[Counter::Received], "900 \x1F");
    EXPECT_EQ(front.counters[Counter::Throughput], "100  b/s");
    EXPECT_EQ(session.peakThroughput(), 100u);
}

}  // namespace
}  // namespace dialer
