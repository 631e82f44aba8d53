#include <gmock/gmock.h>

#include "platform/kernel/format.h"
#include "tests/support/hex.h"
#include "tests/tn5250/station.h"
#include "tn5250/setup/fatal_error.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {
namespace {

using kernel::Bytes;
using support::fromHex;
using support::toHex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// A structured field of text-assist mode around its body.
std::string field(int type, const std::string& body) {
    const size_t length = fromHex(body).size() + 4;
    return kernel::format("%02X %02X D9 %02X ", length >> 8, length & 0xFF, type) + body + " ";
}

// A body line of one format, numbered by its row, with its text from the row's first column.
std::string line(int row, const std::string& text = "") {
    const size_t length = fromHex(text).size() + 15;
    return kernel::format("%02X %02X 00 02 00 %02X 00 00 00 00 %02X 00 00 00 01 ", length >> 8, length & 0xFF, row,
                          row) +
           text + " ";
}

const std::string MARGINS_2_AND_20 = "07 00 01 02 01 14 02";
const std::string READ = field(0x32, "00 80 00 00");
// Releases the keyboard where the cursor is, and reads again.
const std::string RELEASE = "04 F3 " + field(0x36, "00 80 00 48") + READ;

struct Screen {
    std::string format = "00 00 C0";
    std::string tables;
    std::string scale = MARGINS_2_AND_20;
    std::string lines = line(3, "40 C1 C2 C3 C4 C5 C6 C7 C8") + line(4) + line(5) + line(6);
    std::string pending = "00 80 00";

    std::string data() const {
        return "04 40 04 F3 " + field(0x34, format) + tables + field(0x33, pending) +
               field(0x35, "00 00 00 00 " + scale) + field(0x36, "00 80 00 08 00 03 00 02 " + lines) + READ;
    }
};

struct Station : scripted::Station {
    using scripted::Station::host;
    void host(const std::string& hex, uint8_t opcode = 3) { host(fromHex(hex), opcode); }
    explicit Station(const Screen& screen = {}) { host(screen.data()); }
    // A station that has been sent nothing yet.
    explicit Station(std::nullptr_t) {}
    std::string keys(std::initializer_list<std::string_view> words) {
        sent = {};
        type(words);
        return toHex(sent.bytes);
    }
    // Rows and columns count from 1.
    void moveTo(int row, int column) {
        QueueKeyFunction(session, Bytes{CURSOR_MOVE, 0, uint8_t(column - 1), 0, uint8_t(row - 1)});
    }
    Place cursorPlace() const { return session.screen.size().placeOf(cursor); }
    std::string errorRow() { return text(24, 1, 6); }
};

TEST(TextAssistKeys, ErrorsCoverTheLastRowUntilReset) {
    Station s;
    EXPECT_EQ(s.keys({"DELETE"}), "");
    EXPECT_EQ(s.errorRow(), " 0077 ");
    EXPECT_TRUE(s.indicators.inputInhibited);
    s.keys({"RESET"});
    EXPECT_EQ(s.errorRow(), "      ");
    EXPECT_FALSE(s.indicators.inputInhibited);
    // The row's attribute goes with the message.
    EXPECT_FALSE(s.session.text.cells[s.session.screen.size().rowStart(24)].HasScreenAttribute);
}

TEST(TextAssistKeys, HostMessagesReplaceTheBuiltInTexts) {
    Screen screen;
    screen.tables = field(0x39, "01 05 00 77 D5 96");
    Station s(screen);
    s.keys({"DELETE"});
    EXPECT_EQ(s.errorRow(), "No    ");
}

TEST(TextAssistKeys, PromptAnswersCarryTheKeysCode) {
    Screen screen;
    screen.tables = field(0x31, "01 07 05 01 C7 96 7A 40");
    Station s(screen);
    const std::string reply = s.keys({"PF5", "7", "ENTER"});
    EXPECT_THAT(reply, StartsWith("18 06 35"));
    // The pending data: insert mode and the prompt-line state, and the prompt's code.
    EXPECT_THAT(reply, EndsWith("00 10 D9 38 00 81 00 00 00 00 00 00 00 00 00 35 00 00"));
    EXPECT_EQ(s.text(24, 1, 6), "Go: 7 ");

    Station fresh(screen);
    EXPECT_THAT(fresh.keys({"PF13"}), StartsWith("03 02 B1"));
}

TEST(TextAssistKeys, FindTypeRemapsThePfKeys) {
    Screen screen;
    // Key 1 finds; PF4 is then looked up as key 1.
    screen.tables = field(0x31, "01 04 01 02 C6 05 0B 01 C7 96");
    Station s(screen);
    EXPECT_EQ(s.keys({"PF4"}), "");
    EXPECT_TRUE(s.session.text.flags.FindMode);
    s.keys({"G"});
    EXPECT_EQ(s.cursorPlace(), (Place{3, 8}));
    s.keys({"Z"});
    EXPECT_EQ(s.errorRow(), " 0075 ");
}

TEST(TextAssistKeys, FailedSearchesGoToTheHostWhenItSearches) {
    Screen screen;
    screen.tables = field(0x31, "01 04 07 02 C6");
    screen.pending = "00 84 00";
    Station s(screen);
    s.keys({"PF7"});
    EXPECT_THAT(s.keys({"Z"}), StartsWith("03 02 EB"));
    EXPECT_EQ(s.session.text.LastSearchCode, 0xE9);  // Z
}

// Key 6 starts a block deletion that the emulator may do itself.
struct BlockDeletion : testing::Test {
    BlockDeletion()
        : s([] {
              Screen screen;
              screen.tables = field(0x31, "01 05 06 05 C4 85");
              return screen;
          }()) {}
    Station s;
};

TEST_F(BlockDeletion, MarkedTextOnOneRowGoesLocally) {
    s.moveTo(3, 4);
    EXPECT_EQ(s.keys({"PF6"}), "");
    EXPECT_TRUE(s.session.text.flags.MarkShown);
    EXPECT_EQ(s.session.text.cells[s.session.screen.size().at(3, 4)].ScreenAttribute, attribute::INTENSIFIED_REVERSE);
    EXPECT_EQ(s.text(24, 1, 2), "De");
    EXPECT_EQ(s.keys({"PF6"}), "");
    EXPECT_EQ(s.errorRow(), " 0071 ");
    s.keys({"RESET"});
    s.keys({"RIGHT", "RIGHT", "RIGHT"});
    EXPECT_EQ(s.keys({"ENTER"}), "");
    EXPECT_EQ(s.text(3, 1, 9), " ABGH    ");
    EXPECT_EQ(s.cursorPlace(), (Place{3, 4}));
    EXPECT_EQ(s.text(24, 1, 2), "  ");
    EXPECT_FALSE(s.session.text.flags.hasPendingOperation() || s.session.text.flags.FindMode);
    EXPECT_THAT(s.keys({"ENTER"}), HasSubstr("40 C1 C2 C7 C8"));
}

TEST_F(BlockDeletion, MarkedTextBeforeTheMarkAndOverThreeRows) {
    s.moveTo(3, 8);
    s.keys({"PF6"});
    s.moveTo(3, 3);
    s.keys({"ENTER"});
    EXPECT_EQ(s.text(3, 1, 9), " AH      ");
    EXPECT_EQ(s.session.text.cells[s.session.screen.size().at(3, 8)].HasScreenAttribute, false);

    s.moveTo(3, 3);
    s.keys({"PF6", "DOWN", "DOWN"});
    // The host gets it, with the cursor where the operator left it.
    EXPECT_THAT(s.keys({"ENTER"}), StartsWith("05 03 36"));
    EXPECT_EQ(s.text(3, 1, 9), " AH      ");
}

TEST(TextAssistKeys, PrefixAreaTakesLineCommands) {
    Screen screen;
    screen.format = "00 00 C0 00 15 00 00 03";
    screen.scale = "07 00 01 06 01 46 02";
    Station s(screen);
    s.moveTo(3, 1);
    s.keys({"ab"});
    EXPECT_EQ(s.cursorPlace(), (Place{3, 3}));
    s.keys({"c"});
    EXPECT_EQ(s.cursorPlace(), (Place{4, 1}));
    EXPECT_EQ(s.text(3, 1, 3), "abc");
    s.keys({"BACKSPACE"});
    EXPECT_EQ(s.cursorPlace(), (Place{3, 3}));
    EXPECT_EQ(s.text(3, 1, 3), "ab ");
    // The ruler begins after the prefix area.
    EXPECT_EQ(s.text(2, 1, 8), "    .<..");
    // The prefix area is no place for text keys.
    EXPECT_EQ(s.keys({"TEXTRQSPACE"}), "");
    EXPECT_EQ(s.errorRow(), " 0072 ");
}

TEST(TextAssistKeys, WithHostCursorControlEdgesGoToTheHost) {
    Screen screen;
    screen.format = "00 10 C0";
    screen.scale = "05 00 01 02 01";  // no right margin
    const auto sent = [&](std::initializer_list<std::string_view> keys, int row = 3, int column = 2) {
        Station s(screen);
        s.moveTo(row, column);
        return s.keys(keys).substr(0, 8);
    };
    EXPECT_EQ(sent({"UP"}), "03 02 DC");
    EXPECT_EQ(sent({"DOWN"}, 6), "06 02 DB");
    EXPECT_EQ(sent({"RIGHT"}, 3, 79), "03 4F DA");
    EXPECT_EQ(sent({"INSERT", "x"}, 3, 79), "03 4F DD");
    EXPECT_EQ(sent({"END"}), "03 02 EA");
    EXPECT_EQ(sent({"CENT"}), "03 02 ED");
    EXPECT_EQ(sent({"DOWN"}), "");

    screen.scale = "05 00 01 46 02";  // no left margin
    EXPECT_EQ(sent({"LEFT"}), "03 02 D9");
    EXPECT_EQ(sent({"TEXTBEGINOFLINE"}, 3, 9), "03 09 E9");
}

TEST(TextAssistTables, LoadingFollowsTheIdsAndTheLengths) {
    Station s;
    const auto& tables = s.session.text.tables;
    const auto keys = [&](int set) { return tables.entries(set, COMMAND_KEYS).size(); };
    s.host("04 F3 " + field(0x31, "02 05 06 05 C4 85 04 07 02 C6"));
    EXPECT_EQ(keys(0), 2u);
    EXPECT_EQ(tables.LoadedTableId(0, COMMAND_KEYS), 2);
    s.host("04 F3 " + field(0x31, "02 04 07 02 C6"));  // the same id changes nothing
    EXPECT_EQ(keys(0), 2u);
    s.host("04 F3 " + field(0x31, "81 04 07 02 C6"));
    EXPECT_EQ(keys(1), 1u);
    EXPECT_THROW(s.host("04 F3 " + field(0x31, "03 05 06 05 C4")), FatalError);
    EXPECT_EQ(toHex(s.sent.bytes), "10 05 01 10");
    EXPECT_EQ(keys(0), 0u);
    EXPECT_EQ(tables.LoadedTableId(0, COMMAND_KEYS), 2);

    Station again;
    again.host("04 F3 " + field(0x31, "02 04 07 02 C6") + field(0x31, "FF"));
    EXPECT_EQ(again.session.text.tables.entries(0, COMMAND_KEYS).size(), 0u);
    EXPECT_EQ(again.session.text.tables.LoadedTableId(0, COMMAND_KEYS), 0xFF);

    std::string pitches = "01";
    for (int i = 0; i < 16; ++i) pitches += " 05 F1 F0 40 40";
    again.host("04 F3 " + field(0x3A, pitches));
    EXPECT_EQ(again.session.text.tables.PitchEntryCount(0), 12);
}

TEST(TextAssistFields, RefusalsCarryTheirSenseCodes) {
    const std::string restricted = field(0x34, "00 08 C0");
    for (const auto& [data, sense] : {
             std::pair{field(0x34, "00 00 C0 00 15 00"), "10 05 01 10"},
             {field(0x34, "00 08 C0 00 15 00 00 03"), "10 05 01 12"},
             {field(0x34, "00 C8 C0"), "10 05 01 12"},
             {field(0x36, "00 80 00 00 00 03 00 02"), "10 05 01 1C"},
             {field(0x34, "00 00 C0") + field(0x36, "00 80 00 00 00 03 00 02 " + line(3, "10 02 83")), "10 05 01 12"},
             {field(0x34, "00 00 C0") + field(0x36, "00 80 00 00 00 03 00 02 " + line(3, "10 01 10")), "10 05 01 12"},
             {field(0x34, "00 00 C0") + field(0x36, "00 80 00 00 00 03 00 02 " + line(3, "10 01")), "10 05 01 10"},
             // Two lines numbered alike.
             {field(0x34, "00 00 C0") +
                  field(0x36, "00 80 00 00 00 03 00 02 " + line(3) + "00 0F 00 02 00 04 00 00 00 00 03 00 00 00 01"),
              "10 05 01 12"},
             {restricted + field(0x3B, "00 00 00 02"), "10 05 01 10"},
             {field(0x34, "00 00 C0") + field(0x3B, "00 00 00"), "10 05 01 1C"},
             {field(0x38, "00 00 00 00"), "10 05 01 11"},
             {field(0x30, "01 03 C1"), "10 05 01 10"},
             {field(0x34, "00 00 C0") + field(0x37, "00 00 00 01 05"), "10 05 01 12"},
         }) {
        Station s(nullptr);
        EXPECT_THROW(s.host("04 F3 " + data), FatalError) << data;
        EXPECT_EQ(toHex(s.sent.bytes), sense) << data;
    }
    Station s(nullptr);
    s.host("04 F3 " + restricted + field(0x3B, "00 00 00") + field(0x3B, "00 00 00 02 80 04 40 00 00"));
    EXPECT_TRUE(s.session.text.format.Restricted);
}

TEST(TextAssistScreen, MarginsAndTheScaleLineComeFromTheFormatLine) {
    Screen screen;
    screen.scale = "09 00 01 02 0B 05 01 46 02";
    Station s(screen);
    const text::Editor editor(s.session);
    const ScreenSize size = s.session.screen.size();
    EXPECT_EQ(size.columnOf(editor.LeftMargin(3)), 5);
    EXPECT_EQ(size.columnOf(editor.RightMargin(3)), 70);
    EXPECT_EQ(s.text(2, 1, 6) + s.text(2, 69, 3), " |..<:.>7");
    // A row that names a format line that is not there takes the first.
    s.host("04 F3 " + field(0x36, "00 80 00 00 00 03 00 02 00 0F 00 02 00 07 00 00 00 00 09 00 00 00 07"));
    EXPECT_EQ(size.columnOf(editor.LeftMargin(7)), 5);

    Station plain;
    plain.host("04 F3 " + field(0x35, "00 00 00 00"));
    EXPECT_EQ(size.columnOf(text::Editor(plain.session).LeftMargin(3)), 2);
    EXPECT_EQ(size.columnOf(text::Editor(plain.session).RightMargin(3)), 79);
}

TEST(TextAssistScreen, StatusRowFollowsTheCursor) {
    Screen screen;
    screen.tables = field(0x30, "01 06 C1 C1 93 97 88") + field(0x3A, "01 05 F1 F0 40 40");
    screen.scale = "09 00 01 02 01 14 02 01 0C";
    Station s(screen);
    // Row 3 is line 3; the cursor stands on its "A".
    EXPECT_EQ(s.text(1, 41, 4) + "|" + s.text(1, 15, 4) + "|" + s.text(1, 76, 4), "Alph|10  |3   ");
    s.keys({"RIGHT"});
    EXPECT_EQ(s.text(1, 41, 4), "    ");
    s.keys({"DOWN"});
    EXPECT_EQ(s.text(1, 76, 4), "4   ");  // row 3 counts two half lines
}

TEST(TextAssistEditing, AFillingTextAreaGivesUpItsFirstRows) {
    Screen screen;
    screen.lines = line(3) + line(23);
    Station s(screen);
    s.keys({"a"});
    s.moveTo(23, 2);
    const std::string reply = s.keys({"b"});
    EXPECT_THAT(reply, StartsWith("17 03 E2"));
    // Only the rows next to the first modified one go, and typing goes on.
    EXPECT_THAT(reply, HasSubstr("00 03 00 00 00 00 03 00 00 00 01 00 81"));
    EXPECT_THAT(reply, testing::Not(HasSubstr("00 82")));
    EXPECT_FALSE(s.indicators.inputInhibited);
    EXPECT_FALSE(s.session.text.lines[3].has(TextLineRecord::Modified));
    EXPECT_TRUE(s.session.text.lines[23].has(TextLineRecord::Modified));
}

TEST(TextAssistEditing, ReturnOpensALineThatASaveKeeps) {
    Screen screen;
    screen.lines = line(3) + line(4);
    Station s(screen);
    s.keys({"HI", "NEWLINE", "YO"});
    EXPECT_EQ(s.text(3, 1, 4) + "|" + s.text(4, 1, 4), " HI | YO ");
    const std::string before = s.text(1, 1, 1920);
    s.host("", 4);
    s.host(s.sent.bytes, 5);
    s.host("04 F3 " + READ);
    EXPECT_EQ(s.text(1, 1, 1920), before);
    const std::string reply = s.keys({"ENTER"});
    // Line 3 ends in the required carrier return; the new line is numbered halfway to the next.
    EXPECT_THAT(reply, HasSubstr("18 02 00 03 00 00 00 00 03 00 00 00 01 00 C8 C9 06 "));
    EXPECT_THAT(reply, HasSubstr("18 02 00 04 00 00 00 00 03 80 00 00 01 00 E8 D6 "));
}

// Records as one read from the network brings them, each escaped and ended.
void hostInOneRead(Station& s, std::initializer_list<std::pair<Bytes, uint8_t>> records) {
    constexpr uint8_t IAC = 0xFF, EOR = 0xEF;
    Bytes piece;
    for (const auto& [data, opcode] : records) {
        for (const uint8_t byte : scripted::gdsRecord(data, opcode)) {
            piece.push_back(byte);
            if (byte == IAC) piece.push_back(IAC);
        }
        kernel::append(piece, Bytes{IAC, EOR});
    }
    scripted::Wire wire;
    wire.pieces.push_back(piece);
    wire.closed = true;
    Telnet(wire).TelnetReceiveLoop(
        {[&](kernel::ByteSpan data) { ProcessGdsRecord(s.session, data); }, [&] { EndOfRecord(s.session); }});
}

// A key pressed while the host's clear unit, saved screen and read are still on their way answers from the lines as
// typed, where the opened line still carries the row of the line that it was copied from; the restore that follows
// brings back the rows that the save wrote.
TEST(TextAssistEditing, AKeyAheadOfARestoreAnswersFromTheTypedLines) {
    Screen screen;
    screen.lines = line(3) + line(4);
    Station s(screen);
    s.keys({"HI", "NEWLINE", "YO"});
    s.host("", 4);
    const Bytes saved = s.sent.bytes;
    const std::string early = s.keys({"ENTER"});
    EXPECT_THAT(early, StartsWith("04 04 F1 00 31 D9 32 00 D0 00 00 00 03 00 02 "));
    EXPECT_THAT(early, HasSubstr("18 02 00 03 00 00 00 00 03 80 00 00 01 00 E8 D6 "));

    hostInOneRead(s, {{fromHex("04 40"), 3}, {saved, 5}, {fromHex("04 F3 " + READ), 3}});
    s.host("", 4);
    EXPECT_EQ(toHex(s.sent.bytes), toHex(saved));
    const std::string reply = s.keys({"ENTER"});
    EXPECT_THAT(reply, StartsWith("04 04 F1 00 31 D9 32 00 D0 00 00 00 04 00 04 "));
    EXPECT_THAT(reply, HasSubstr("18 02 00 03 00 00 00 00 03 00 00 00 01 00 C8 C9 06 "));
    EXPECT_THAT(reply, HasSubstr("18 02 00 04 00 00 00 00 03 80 00 00 01 00 E8 D6 "));
}

TEST(TextAssistScreen, LineNumbersShowInHalves) {
    Station s;
    const std::string half(1, static_cast<char>(s.session.tables.toAscii[ebcdic::ONE_HALF]));
    for (const auto& [halves, shown] : {std::pair{24, std::string("12  ")},
                                        {25, "12" + half + " "},
                                        {2468, std::string("1234")},
                                        {2469, "234" + half}}) {
        s.session.text.LineNumberBase = halves;
        text::Editor(s.session).ShowLineNumber();
        ShowTextRange(s.session, 0, s.session.screen.size().positions());
        EXPECT_EQ(s.text(1, 76, 4), shown) << halves;
    }
}

TEST(TextAssistEditing, AWrappedWordTakesItsAttributeAlong) {
    Screen screen;
    // Underscored from column 2: nine A, a blank, nine B up to the right margin.
    screen.lines = line(3, "40 10 01 84 C1 C1 C1 C1 C1 C1 C1 C1 C1 40 C2 C2 C2 C2 C2 C2 C2 C2 C2") + line(4);
    Station s(screen);
    s.moveTo(3, 20);
    s.keys({"INSERT", "C"});
    const ScreenSize size = s.session.screen.size();
    const auto& cells = s.session.text.cells;
    EXPECT_EQ(s.text(3, 1, 21) + "|" + s.text(4, 1, 11), " AAAAAAAAA           | BBBBBBBBC ");
    EXPECT_TRUE(s.session.text.lines[3].has(TextLineRecord::AddedAttributeEnd));
    EXPECT_TRUE(cells[size.at(3, 21)].HasScreenAttribute);
    EXPECT_EQ(cells[size.at(3, 21)].ScreenAttribute, attribute::NORMAL);
    EXPECT_TRUE(cells[size.at(4, 2)].HasScreenAttribute);
    EXPECT_EQ(cells[size.at(4, 2)].ScreenAttribute, attribute::UNDERSCORED);
}

TEST(TextAssistEditing, AlignmentThatOnlyTheHostCanFinishAsksForALine) {
    Screen screen;
    screen.format = "00 10 C0";
    screen.scale = "07 00 01 4E 03 4F 02";  // a left tab stop at 78, the right margin at 79, no left margin
    std::string text = "40 C1 C1 C1 C1 C1 C1 C1 C1 05 C1 C2 C3 40";
    for (int column = 15; column <= 75; ++column) text += " C4";
    screen.lines = line(3, text);
    Station s(screen);
    s.moveTo(3, 12);
    const std::string reply = s.keys({"x"});
    ASSERT_GE(reply.size(), 8u) << s.text(3, 1, 80) << "|" << s.errorRow();
    EXPECT_EQ(reply.substr(6, 2), "D7");
}

}  // namespace
}  // namespace tn5250
