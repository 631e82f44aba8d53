#include <gmock/gmock.h>

#include <random>
#include <thread>

#include "platform/kernel/format.h"
#include "tests/support/hex.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/scripted_server.h"
#include "tests/tn5250/station.h"
#include "tn5250/keys/normal_keys.h"
#include "tn5250/setup/fatal_error.h"
#include "tn5250/telnet/connection.h"
#include "tn5250/telnet/telnet.h"
#include "tn5250/telnet/trace.h"

namespace tn5250 {
namespace {

using kernel::Bytes;
using support::fromHex;
using support::toHex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string SIGN_ON =
    "04 40 04 11 00 08 11 01 24 22 E2 89 87 95 40 D6 95 20 11 06 11 E4 A2 85 99 11 06 34 1D 40 20 24 00 0A "
    "11 07 11 D7 81 A2 A2 A6 96 99 84 11 07 34 1D 40 00 27 00 0A 04 52 00 00";

// The station's words, and what it sent last, in hex.
struct Station : scripted::Station {
    using scripted::Station::host;
    void host(const std::string& hex, uint8_t opcode = 3) { host(fromHex(hex), opcode); }
    std::string keys(std::initializer_list<std::string_view> words) {
        type(words);
        return toHex(sent.bytes);
    }
};

TEST(Session, SignOnHidesThePasswordOnScreenAndInTheTrace) {
    Station s;
    s.host(SIGN_ON);
    EXPECT_EQ(s.keys({"alice", "TAB", "pw1", "ENTER"}), "07 38 F1 11 06 35 C1 D3 C9 C3 C5 11 07 35 97 A6 F1");
    EXPECT_EQ(s.text(1, 37, 7) + s.text(6, 53, 5) + s.text(7, 53, 3), "Sign OnALICE   ");
    const std::string dump = TraceHexDump(s.sent.bytes, s.sent.secret, s.session.tables);
    EXPECT_THAT(dump, HasSubstr("ALICE"));
    EXPECT_THAT(dump, HasSubstr("35 ** **"));

    s.keys({"bob"});
    s.host(SIGN_ON);
    EXPECT_EQ(s.text(6, 53, 5), "BOB  ");
}

// The communications thread and the window's share the session; each reaches it only through a view that holds the
// lock, and the thread sanitizer build sees whether anything slips past it.
TEST(SharedSession, TheHostAndTheKeysTakeTurnsThroughLockedViews) {
    Station device;  // the screen and the sink of the shared session; its own session stays idle
    SharedSession shared(TranslateTables::builtIn(), device, device, textAssist());
    {
        const SharedSession::Locked view = shared.lock();
        EXPECT_FALSE(shared.tryLock());
    }
    ASSERT_TRUE(shared.tryLock());

    constexpr int ROUNDS = 100;
    const Bytes record = scripted::gdsRecord(fromHex(SIGN_ON));
    std::jthread host([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            ProcessGdsRecord(*shared.lock(), record);
            EndOfRecord(*shared.lock());
        }
    });
    for (int i = 0; i < ROUNDS; ++i) QueueKeyFunction(*shared.lock(), Bytes{STRING, 'a'});
    host.join();

    shared.lock()->display.FlushDisplay();
    std::string title;
    for (int i = 0; i < 7; ++i) title += static_cast<char>(device.cells[STANDARD_SIZE.at(1, 37) + i].character);
    EXPECT_EQ(title, "Sign On");
}

TEST(Session, HiddenTextThatArrivesIsMaskedInTheTrace) {
    Station s;
    std::string dump;
    s.session.traceReceived = [&](kernel::ByteSpan record, const std::vector<bool>& secret) {
        dump += TraceHexDump(record, secret, s.session.tables);
    };
    s.host(SIGN_ON);
    s.keys({"alice", "TAB", "pw1"});
    s.host("", 4);
    const Bytes saved = s.sent.bytes;
    ASSERT_THAT(toHex(saved), HasSubstr("97 A6 F1"));
    s.host(saved, 5);
    // A hidden field written with its text, hidden text outside fields, a repeat and transparent data.
    s.host("04 11 00 08 11 08 34 1D 40 00 27 00 0A 97 A6 F2 11 09 02 27 97 A6 F3 02 09 10 97 10 00 02 97 A6 20 C1");
    EXPECT_EQ(s.text(7, 53, 3) + s.text(9, 3, 3), "      ");
    EXPECT_THAT(dump, HasSubstr("Sign"));
    EXPECT_THAT(dump, testing::Not(HasSubstr("pw")));
    EXPECT_THAT(dump, testing::Not(HasSubstr("97 A6")));
    EXPECT_THAT(dump, HasSubstr("** ** **"));
}

// The piece that ends the negotiation also starts the host's first record: the trace shows the negotiation as it came,
// and the record once, as a record, with what it put into a hidden field masked.
TEST(Session, TheTraceWritesTheFirstRecordOnceAndMasked) {
    const std::string path = support::scratchDirectory() + "/tn5250.log";
    Trace trace;
    trace.open(path, TranslateTables::builtIn());
    Station s;
    s.session.traceReceived = std::bind_front(&Trace::receivedRecord, &trace);
    std::string signOn = SIGN_ON;
    signOn.replace(signOn.find("1D 40 00 27 00 0A"), 17, "1D 40 00 27 00 0A 97 A6 F1");
    const Bytes record = scripted::gdsRecord(fromHex(signOn));
    Bytes last = fromHex("FF FB 00");
    kernel::append(last, record);
    trace.received(fromHex("FF FD 00"));
    trace.received(last);
    trace.recordsBegin(record.size());
    ProcessGdsRecord(s.session, record);
    const std::string log = support::fileContent(path);
    size_t headings = 0;
    for (size_t at = log.find("Received"); at != std::string::npos; at = log.find("Received", at + 1)) ++headings;
    EXPECT_EQ(headings, 3u) << log;
    EXPECT_THAT(log, HasSubstr("Received 3 bytes:\n    FF FB  0"));
    EXPECT_THAT(log, HasSubstr(kernel::format("Received %d bytes:", record.size())));
    EXPECT_THAT(log, HasSubstr("** ** **"));
    EXPECT_THAT(log, Not(HasSubstr("97 A6 F1")));
    EXPECT_THAT(log, Not(HasSubstr("pw1")));
}

TEST(Session, SavedScreenComesBack) {
    Station s;
    s.host(SIGN_ON);
    s.keys({"alice"});
    s.host("", 4);
    const Bytes saved = s.sent.bytes;
    EXPECT_THAT(toHex(saved), StartsWith("04 12 04 40 04 11 00 4A 11 01 01 01 07 00 00 00 18 00 00 00"));
    EXPECT_THAT(toHex(saved), EndsWith("14 06 3A 04 52 00 00"));
    s.host("04 40");
    s.host(saved, 5);
    s.host("", 1);
    EXPECT_EQ(s.keys({"ENTER"}), "06 3A F1 11 06 35 C1 D3 C9 C3 C5");
}

// A wide screen of 400 filled fields, each with a format word and two control words, takes more than one record to
// save; every record stays within the limit, and the restore brings back what a second save finds again.
TEST(Session, AWideScreenOfManyFieldsIsSavedInRecordsThatItsRestoreTakes) {
    constexpr int FIELDS = 400, SPACING = 8, LENGTH = 6, COLUMNS = 132;
    Station s;
    Bytes screen = fromHex("04 20 00 04 11 00 08");
    for (int k = 0; k < FIELDS; ++k) {
        const int attribute = SPACING * k;
        const auto row = static_cast<uint8_t>(attribute / COLUMNS + 1),
                   column = static_cast<uint8_t>(attribute % COLUMNS + 1);
        kernel::append(screen, Bytes{0x11, row, column, 0x1D, 0x40, 0x00, 0x89, 0x22, 0x88, 0x01, 0x20, 0x00, LENGTH});
        for (int i = 0; i < LENGTH; ++i) screen.push_back(static_cast<uint8_t>(0xC1 + (k + i) % 9));
    }
    s.host(screen);
    const auto plane = [&s] {
        const auto characters = s.session.screen.characters.slice(0, s.session.screen.size().positions());
        return Bytes(characters.begin(), characters.end());
    };
    const Bytes shown = plane();
    const auto save = [&s] {
        s.allSent.clear();
        s.host("", 4);
        std::vector<Bytes> records(s.allSent.size());
        std::ranges::transform(s.allSent, records.begin(), &Outbound::bytes);
        return records;
    };
    const std::vector<Bytes> saved = save();
    ASSERT_GT(saved.size(), 1u);
    for (const Bytes& record : saved) EXPECT_LE(record.size() + 10, 8192u);

    s.host("04 40");
    for (const Bytes& record : saved) s.host(record, 5);
    EXPECT_EQ(s.session.format.FieldCount(), FIELDS);
    EXPECT_EQ(plane(), shown);
    EXPECT_EQ(save(), saved);
}

TEST(Session, FieldRules) {
    const auto reply = [](const std::string& fields, std::initializer_list<std::string_view> keys) {
        Station s;
        s.host("04 40 04 11 00 08 11 05 09 " + fields + " 04 52 00 00");
        return s.keys(keys);
    };
    EXPECT_EQ(reply("1D 47 00 24 00 03", {"12", "FIELDMINUS", "ENTER"}), "05 0A F1 11 05 0A F1 D2");
    EXPECT_EQ(reply("1D 40 85 24 00 04", {"12", "FIELDEXIT"}), "05 0C F1 11 05 0A F0 F0 F1 F2");
    EXPECT_EQ(reply("1D 40 05 24 00 04", {"12", "ENTER"}), "00 18");
    EXPECT_EQ(reply("1D 43 00 24 00 04", {"x"}), "00 09");
    EXPECT_EQ(reply("1D 40 08 24 00 04", {"PF10"}), "00 07");
    EXPECT_EQ(reply("1D 40 07 24 00 04", {"1", "UP"}), "00 14");
    EXPECT_EQ(reply("1D 40 00 24 00 04", {"UP", "x"}), "00 05");
    EXPECT_EQ(reply("1D 40 00 B1 40 24 00 06", {"123454", "ENTER"}), "");
    EXPECT_THAT(reply("1D 40 00 B1 A0 24 00 0B", {"79927398713", "ENTER"}), StartsWith("05 0A F1"));
    // A highlighted numeric field owns the attribute in front of it: Right onto that attribute lands on its start.
    EXPECT_THAT(reply("1D 40 00 24 00 04 1D 46 00 89 20 24 00 04", {"RIGHT", "RIGHT", "RIGHT", "RIGHT", "ENTER"}),
                StartsWith("05 0F F1"));
    // Insert Cursor sets the home, which the first input field no longer decides.
    EXPECT_THAT(reply("1D 40 00 24 00 04 13 07 14", {"ENTER"}), StartsWith("07 14 F1"));
    const std::string continued = "1D 40 00 86 01 24 00 02 1D 40 00 86 02 24 00 02";
    EXPECT_THAT(reply(continued, {"1", "RIGHT", "RIGHT", "2", "ENTER"}), EndsWith("11 05 0A F1 40 F2"));
    EXPECT_THAT(reply(continued, {"123", "BACKTAB", "INSERT", "4", "ENTER"}), EndsWith("0A F4 F1 F2 F3"));
}

// A signed numeric field sends the same number of bytes whatever its sign, under every read: its digits, the last one
// with the zone 0xD when the sign is minus, and never the sign position, so that the fields after it stay in place.
TEST(Session, ASignedFieldSendsItsDigitsWithoutTheSignPosition) {
    struct Case {
        const char* read;
        const char* sign;
        const char* sent;
    };
    const Case cases[] = {
        {"42", "FIELDEXIT", "06 0A F1 F1 F2 C1"},       {"42", "FIELDMINUS", "06 0A F1 F1 D2 C1"},
        {"52", "FIELDEXIT", "06 0A F1 11 05 0A F1 F2"}, {"52", "FIELDMINUS", "06 0A F1 11 05 0A F1 D2"},
        {"82", "FIELDEXIT", "06 0A F1 11 05 0A F1 F2"}, {"82", "FIELDMINUS", "06 0A F1 11 05 0A F1 D2"},
    };
    for (const Case& c : cases) {
        Station s;
        s.host(std::string("04 40 04 11 00 08 11 05 09 1D 47 00 24 00 03 11 06 09 1D 40 00 24 00 01 C1 04 ") + c.read +
               " 00 00");
        EXPECT_EQ(s.keys({"12", c.sign, "ENTER"}), c.sent) << c.read << " " << c.sign;
    }
}

TEST(Session, QueryIsAnsweredAndTheNextCommandRuns) {
    Station s;
    s.host(SIGN_ON);
    s.host("04 F3 00 05 D9 70 00 04 11 00 00 11 02 02 C1");
    EXPECT_EQ(toHex(s.sent.bytes),
              "00 00 88 00 39 D9 70 80 06 00 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 F3 F1 F7 F9 "
              "F0 F0 F2 01 01 00 00 70 12 00 01 F4 00 00 00 00 31 C8 00 00 00 00 00 00 00");
    EXPECT_EQ(s.text(2, 2, 1), "A");
}

TEST(Session, FaultsAreAnsweredWithTheirSenseCode) {
    for (const auto& [data, sense] : {std::pair{"99", "10 05 01 21"},
                                      {"04 20 01", "10 03 01 01"},
                                      {"04 F3 00 09 D9 70", "10 05 01 21"},
                                      {"04 11 00 00 1D 47 00 24 00 01", "10 05 01 25"},
                                      {"04 11 00 00 15 00 0A D9 51 00 00 00 02 02 00", "10 05 01 10"}}) {
        Station s;
        EXPECT_THROW(s.host(data), FatalError) << data;
        EXPECT_EQ(toHex(s.sent.bytes), sense);
    }
}

// Its worth is in the sanitizer builds.
TEST(Session, DamagedScreensAndRandomKeysEndInAScreenOrAnError) {
    const Bytes intact = fromHex(
        "04 40 04 11 00 00 01 04 10 00 00 18 11 02 01 1D 47 00 24 00 05 1D 40 00 86 01 24 00 03 "
        "1D 40 00 86 02 24 00 03 11 17 46 15 00 11 D9 51 00 00 00 01 08 08 10 00 00 22 00 C1 C2 "
        "11 09 09 15 00 0F D9 53 01 00 00 00 00 09 00 00 00 01 05 11 18 50 27 C1 "
        "04 22 01 09 F1 04 23 02 03 09 04 11 00 08 04 42 00 08");
    std::mt19937 random;
    int screens = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes data = intact;
        for (int i = 0; i < round % 4; ++i) data[random() % data.size()] = random();
        Station s;
        try {
            s.host(data);
            ++screens;
            for (int i = 0; i < 60; ++i) {
                QueueKeyFunction(s.session, Bytes{uint8_t(i % 2 ? 1 : random() % KEY_FUNCTION_COUNT), '1'});
                s.keys({"UNLOCK"});
                s.host("", 1);
            }
        } catch (const FatalError&) {
        }
    }
    EXPECT_GT(screens, 375);
}

// A horizontal bar of five cells whose field starts at row 5, column 10; flags 0x81 mark it modified.
std::string scrollBar(const std::string& total = "00 00 00 0A", const std::string& slider = "00 00 00 01",
                      const std::string& at = "11 05 0A") {
    return at + " 15 00 0F D9 53 81 00 " + total + " " + slider + " 05";
}

TEST(Constructs, ScrollBarIsReadBackAndRemoved) {
    Station s;
    s.host("04 40 04 11 00 08 " + scrollBar() + " " + scrollBar() + " 04 52 00 00");
    EXPECT_EQ(s.text(5, 10, 7), " <---> ");
    EXPECT_EQ(s.session.format.constructCount(), 1u);
    ASSERT_EQ(s.session.format.FieldCount(), 1);
    EXPECT_TRUE(s.session.format.IsScrollBar(0));
    EXPECT_THAT(s.keys({"ENTER"}), EndsWith("F1 11 05 0A 00 00 00 00"));

    s.host("04 11 00 08 11 05 0A 15 00 06 D9 5B 00 00 04 42 00 00");
    EXPECT_EQ(s.session.format.constructCount(), 0u);
    EXPECT_EQ(s.session.format.FieldLength(0), 0);
    EXPECT_EQ(s.session.screen.fieldIndexes[s.session.screen.size().at(5, 12)], NO_FIELD);
    EXPECT_EQ(s.keys({"ENTER"}), "01 01 F1");

    // A vertical bar beside a field, on the field's row.
    s.host(
        "04 40 04 11 00 08 11 06 13 1D 40 00 24 00 02 11 05 0A 15 00 0F D9 53 00 00 00 00 00 0A 00 00 00 01 03 "
        "11 05 0A 15 00 06 D9 5B 00 00 04 52 00 00");
    EXPECT_EQ(s.keys({"TAB", "x", "ENTER"}), "06 15 F1 11 06 14 A7");
}

TEST(Constructs, FaultsInScrollBarsAndWindows) {
    std::string many = "04 11 00 08";
    for (int i = 0; i < 129; ++i) {
        many +=
            kernel::format(" 11 %02X %02X", 1 + i / 15, 1 + i % 15 * 5) + scrollBar("00 00 00 0A", "00 00 00 01", "");
    }
    for (const auto& [data, sense] :
         {std::pair{many, "10 05 01 29"},
          {"04 11 00 08 " + scrollBar("00 00 00 02", "00 00 00 00"), "10 05 01 12"},
          {"04 11 00 08 " + scrollBar("00 00 00 0A", "00 00 00 0A"), "10 05 01 12"},
          {"04 11 00 08 11 18 01 15 00 0F D9 53 00 00 00 00 00 0A 00 00 00 01 03", "10 05 01 12"},
          {"04 11 00 08 11 05 0A 15 00 0E D9 53 81 00 00 00 00 0A 00 00 00 01", "10 05 01 10"},
          {"04 11 00 08 11 05 0A 15 00 07 D9 52 00 00 00", "10 05 01 10"}}) {
        Station s;
        EXPECT_THROW(s.host(data), FatalError) << data;
        EXPECT_EQ(toHex(s.sent.bytes), sense) << data;
    }
}

TEST(Constructs, WindowsLeaveTheCursorFreeAndTheScreenSizeTakesTheConstructs) {
    Station s;
    const FormatTable& format = s.session.format;
    const auto restriction = [&] {
        return std::vector{format.CursorRestrictionTop(), format.CursorRestrictionBottom(),
                           format.CursorRestrictionLeft(), format.CursorRestrictionRight()};
    };
    s.host("04 40 04 11 00 08 11 03 03 15 00 11 D9 51 00 00 00 02 06 08 10 00 00 22 00 C1 C2 " + scrollBar());
    // The frame is kept in the character plane and shows as blanks.
    const auto frame = [&](int row) {
        std::string kept;
        for (int column = 4; column < 14; ++column) {
            kept +=
                char(s.session.tables.toAscii[s.session.screen.characters[s.session.screen.size().at(row, column)]]);
        }
        return kept;
    };
    // Attributes show as 0x1A: the title's before and after it, and the one in force behind the left edge.
    EXPECT_EQ(frame(3) + "|" + frame(4) + "|" + frame(6),
              "...\x1A"
              "AB\x1A...|:\x1A" +
                  std::string(7, '\0') + ":|:........:");
    EXPECT_EQ(s.text(3, 4, 10), "    AB    ");
    EXPECT_EQ(restriction(), (std::vector{0, 25, 0, 81}));
    EXPECT_EQ(format.constructCount(), 1u);
    s.host("04 11 00 08 11 05 0A 15 00 06 D9 52 00 00");
    EXPECT_EQ(restriction(), (std::vector{0, 25, 0, 81}));

    s.host("04 20 00");
    EXPECT_EQ(format.constructCount(), 0u);
    EXPECT_EQ(restriction(), (std::vector{0, 28, 0, 133}));
}

TEST(FormatTable, QueriesOutOfRangeAndReadingOrder) {
    Station s;
    // Three fields; the first names the second as the one the cursor goes to next; the second is continued.
    s.host(
        "04 40 04 11 00 08 11 05 09 1D 40 00 88 02 24 00 03 11 05 19 1D 40 00 86 01 24 00 02 "
        "11 05 1D 1D 40 00 86 02 24 00 02 11 06 09 1D 40 00 24 00 02 04 52 00 00");
    const FormatTable& format = s.session.format;
    EXPECT_EQ(format.FieldFormatWord(-1), 0x0001);
    EXPECT_EQ(format.FieldAttribute(500), 0x20);
    EXPECT_EQ(format.FieldStart(4), NO_FIELD);
    EXPECT_EQ(format.NextFieldIndex(3), NO_FIELD);
    EXPECT_EQ(format.PreviousFieldIndex(0), NO_FIELD);
    EXPECT_TRUE(format.ProgressionUsed());
    EXPECT_EQ(format.ProgressionTarget(0), 1);
    EXPECT_EQ(format.ProgressionSource(1), 0);
    EXPECT_EQ(format.ContinuedKind(1), Segment::First);
    EXPECT_EQ(format.ContinuedKind(2), Segment::Last);
    std::vector<int> order;
    for (int i = format.FirstFieldToRead(); i != NO_FIELD; i = format.NextFieldToRead(i)) order.push_back(i);
    EXPECT_EQ(order, (std::vector{0, 1, 3}));
    // Progression sends the cursor from the first field to the continued one's first segment.
    s.keys({"abc"});
    EXPECT_EQ(s.cursor, s.session.screen.size().at(5, 26));
}

TEST(Records, OutputWordsFillInLengths) {
    Station s;
    AppendOutput(s.session, {1, 2, 3});
    PutOutputWord(s.session, 1, 0xABCD);
    PutOutputWord(s.session, 2, 0x1111);
    EXPECT_EQ(toHex(s.session.output.bytes), "01 AB CD");
}

const std::string READ_TEXT = " 00 08 D9 32 00 80 00 00";

std::string textScreen(const std::string& scale = "00 0F D9 35 00 00 00 00 07 00 01 02 01 14 02") {
    return "04 40 04 F3 00 07 D9 34 00 00 C0 00 07 D9 33 00 80 00 " + scale +
           " 00 2A D9 36 00 80 00 08 00 03 00 02 00 0F 00 02 00 03 00 00 00 00 01 00 00 00 01"
           " 00 0F 00 02 00 04 00 00 00 00 02 00 00 00 01 00 0C D9 31 01 07 05 01 C7 96 7A 40" +
           READ_TEXT;
}
const std::string DECIMAL_TAB = "00 11 D9 35 00 00 00 00 09 00 01 02 01 28 06 46 02";

TEST(TextAssist, EditsAreReported) {
    Station s;
    s.host(textScreen());
    EXPECT_EQ(s.text(2, 1, 21) + s.text(1, 76, 1), " <...:....1....:...>21");
    EXPECT_EQ(s.keys({"HI", "ENTER"}),
              "03 04 F1 00 1E D9 32 00 D0 00 00 00 03 00 02 00 12 18 02 00 03 00 00 00 00 01 00 00 00 01 00 C8 C9 "
              "00 10 D9 38 00 80 00 00 00 00 00 00 00 00 00 00 00 00");
    s.host(textScreen());
    EXPECT_THAT(s.keys({"INSERT", "AAAAAAAAAAAA BBBBBB", "ENTER"}),
                testing::AllOf(StartsWith("04 08 F1"), HasSubstr("C1 40 03")));
    s.host(textScreen(DECIMAL_TAB));
    s.keys({"TAB", "12.5", "DELETE"});
    EXPECT_EQ(s.text(3, 38, 4) + s.text(24, 1, 6), "12.5 0077 ");
    EXPECT_THAT(s.keys({"RESET", "PF5", "7", "ENTER"}), StartsWith("18 06 35"));
    EXPECT_EQ(s.text(24, 1, 6), "Go: 7 ");
    EXPECT_THROW(s.host("04 F3 00 0A D9 34 00 00 C0 00 15 00"), FatalError);
    EXPECT_EQ(toHex(s.sent.bytes), "10 05 01 10");
}

TEST(TextAssist, WhateverWasTypedSurvivesASaveAndRestore) {
    std::mt19937 random;
    for (int round = 0; round < 40; ++round) {
        Station s;
        s.host(round % 2 ? textScreen() : textScreen(DECIMAL_TAB));
        for (int i = 0; i < 80; ++i) {
            QueueKeyFunction(s.session, Bytes{uint8_t(random() % KEY_FUNCTION_COUNT)});
            s.host("04 F3 00 08 D9 36 00 80 00 48" + READ_TEXT);
            s.keys({"RESET", i % 3 ? "ab " : "TAB"});
        }
        const std::string before = s.text(3, 1, 22 * 80);
        s.host("", 4);
        s.host(s.sent.bytes, 5);
        ASSERT_EQ(s.text(3, 1, 22 * 80), before) << round;
    }
}

TEST(TypeAhead, AFullRingRefusesAndLosesNothing) {
    TypeAheadRing ring;
    for (uint8_t i = 0; i < 133; ++i) ASSERT_TRUE(ring.PutTypeAhead(Bytes{STRING, i}));
    EXPECT_FALSE(ring.PutTypeAhead(Bytes{STRING, 0}));
    for (uint8_t i = 0; i < 133; ++i) ASSERT_EQ(ring.GetTypeAhead(), (Bytes{STRING, i}));
    EXPECT_TRUE(ring.PutTypeAhead(Bytes{ENTER}));
    EXPECT_EQ(ring.GetTypeAhead(), Bytes{ENTER});
}

// Delivers its script one byte at a time.
struct Wire : scripted::Wire {
    explicit Wire(std::string_view hex) {
        for (const uint8_t byte : fromHex(hex)) pieces.push_back({byte});
        closed = true;
    }
};

TEST(Telnet, NegotiatesThenDeliversRecords) {
    Wire wire("FF FD 18 FF FA 18 01 FF F0 FF FD 19 FF FB 19 FF FD 00 FF FB 00 FF FB 01 07 FF FF 08 FF EF");
    Telnet telnet(wire);
    EXPECT_EQ(telnet.NegotiateTerminal(ALTERNATE_SIZE), ALTERNATE_SIZE);
    EXPECT_THAT(toHex(wire.sent), EndsWith("33 31 38 30 2D 32 FF F0 FF FB 19 FF FD 19 FF FB 00 FF FD 00 FF FE 01"));
    std::string seen;
    telnet.TelnetReceiveLoop({[&](kernel::ByteSpan piece) { seen += toHex(piece); }, [&] { seen += "."; }});
    EXPECT_EQ(seen, "07FF08.");

    Wire plain("6C 6F 67 69 6E");
    EXPECT_THROW(Telnet(plain).NegotiateTerminal(STANDARD_SIZE), FatalError);
}

// The retry loop's side, which counts its pauses and has the user give up at the first one.
struct GivingUp : RetryControl {
    bool PumpThreadMessages() override {
        ++pauses;
        return true;
    }
    void RequestErrorDialog(Direction) override {}
    int pauses = 0;
};

// A receive or send that succeeds goes on at once; only a failed attempt pauses, and the user can end the loop there.
TEST(Connection, OnlyAFailedAttemptPauses) {
    support::ScriptedServer host([](support::Connection& station) {
        station.send("screen");
        station.readThrough("answer");
        station.reset();
    });
    GivingUp control;
    Trace trace;
    Connection connection(control, trace);
    connection.TelnetConnect("127.0.0.1", host.port());
    Bytes received;
    EXPECT_EQ(connection.receive(received), Received::Data);
    Outbound answer;
    answer.append(kernel::asBytes("answer"));
    connection.TelnetSend(answer);
    EXPECT_EQ(control.pauses, 0);
    EXPECT_THROW(while (connection.receive(received) == Received::Data){}, ExitRequested);
    EXPECT_EQ(control.pauses, 1);
}

}  // namespace
}  // namespace tn5250
