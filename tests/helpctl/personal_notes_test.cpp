#include "helpctl/personal_notes.h"

#include "platform/kernel/file.h"
#include "tests/helpctl/viewer_fixture.h"
#include "tests/support/scratch_drive.h"

namespace {

using namespace helpctl;
using namespace helpctl::test;
using ui::testing::User;

TEST(PersonalNotes, TakesAsManyCharactersOfTheNameAsItsLengthSays) {
    const std::string longName(300, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {"9,NOTES.TXT", "NOTES.TXT"},
        {"3,NOTES.TXT", "NOT"},
        {"99,AB", "AB"},
        {"0,AB", ""},
        {"NOTES.TXT", ""},
        {"999999999999999999999,x", "x"},
        {"300," + longName, longName.substr(0, 255)},
    };
    for (const auto& [request, name] : cases) EXPECT_EQ(notesFileName(request), name) << request;
}

class Notes : public Viewer {
protected:
    std::string file = support::scratchDirectory() + "/NOTES.TXT";

    helpview::DocumentView& openNotes() {
        return open("@panel 300 Notes\nYour notes.\n@viewport COMBO HelvaneMain 1000: " + std::to_string(file.size()) +
                    "," + file + "\n");
    }
    static ui::Window editor(const helpview::DocumentView& view) {
        return view.panelViewport().item(ui::FID_CLIENT).item(IDC_NOTES_EDITOR);
    }
};

TEST_F(Notes, KeepTheirTextWithOneEndOfFileMark) {
    support::putFile(file, "line one\nline two\x1A");
    auto& view = openNotes();
    ASSERT_TRUE(editor(view));
    EXPECT_EQ(view.panelViewport().text(), "Personal Notes");
    EXPECT_EQ(editor(view).text(), "line one\nline two");
    ui::testing::retype(editor(view), "typed");
    closeAll();
    EXPECT_EQ(support::fileContent(file), "typed\x1A");

    openNotes();
    closeAll();
    EXPECT_EQ(support::fileContent(file), "typed\x1A");
}

// Reading and writing back untouched notes changes no byte of them, but for the end-of-file mark that ends them; lines
// typed into notes with DOS line ends get them too.
TEST_F(Notes, KeepTheBytesAndLineEndsOfTheirFile) {
    const std::string longLine(20'000, 'w');
    const std::pair<std::string, std::string> cases[] = {
        {"dos\r\nlines\r\n\x1A", "dos\r\nlines\r\n\x1A"},
        {"no mark", "no mark\x1A"},
        {"mark\x1Ainside\x1A\x1A", "mark\x1Ainside\x1A\x1A"},
        {"\x1A", "\x1A"},
        {"code page \x82\xE9\xFF\n", "code page \x82\xE9\xFF\n\x1A"},
        {"", "\x1A"},
        {"tab\there\n" + longLine + "\x1A", "tab\there\n" + longLine + "\x1A"},
    };
    for (const auto& [stored, written] : cases) {
        SCOPED_TRACE(testing::PrintToString(stored.substr(0, 24)));
        support::putFile(file, stored);
        openNotes();
        closeAll();
        EXPECT_EQ(support::fileContent(file), written);
    }

    support::putFile(file, "dos\r\n\x1A");
    ui::testing::retype(editor(openNotes()), "one\ntwo");
    closeAll();
    EXPECT_EQ(support::fileContent(file), "one\r\ntwo\x1A");
}

TEST_F(Notes, AreSavedFromTheirMenu) {
    auto& view = openNotes();
    ui::testing::type(editor(view), "kept");
    view.panelViewport().item(ui::FID_CLIENT).send(ui::WM_COMMAND, {IDM_NOTES_SAVE});
    EXPECT_EQ(support::fileContent(file), "kept\x1A");
}

TEST_F(Notes, NeverReplaceAFileThatCouldNotBeRead) {
    ASSERT_TRUE(kernel::makeDirectories(file));
    User user;
    auto& view = openNotes();
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "Error reading file: " + file);
    ui::testing::type(editor(view), "lost");
    closeAll();
    EXPECT_TRUE(kernel::directoryExists(file));
    EXPECT_EQ(user.boxes.size(), 1u);
}

TEST_F(Notes, ReportAFileThatCannotBeWritten) {
    file = support::scratchDirectory() + "/missing/NOTES.TXT";
    User user;
    auto& view = openNotes();
    ui::testing::type(editor(view), "text");
    closeAll();
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "Error writing file: " + file);
}

TEST_F(Notes, LeaveTheChainWhenTheirPanelCloses) {
    auto& view = open(
        "@control COMBO HelvaneMain: alttoc=0\n@panel 1 Other\nx\n@panel 300 Notes\n@viewport COMBO "
        "HelvaneMain 1000: " +
        std::to_string(file.size()) + "," + file + "\n");
    const ui::Window control(view.helpInstance().send(help::HM_QUERY, help::HMQW_OBJCOM_WINDOW));
    ASSERT_TRUE(view.showPanel(300));
    const ui::Window notes = view.panelViewport();
    EXPECT_EQ(ui::Window(view.helpInstance().send(help::HM_QUERY, help::HMQW_OBJCOM_WINDOW)), notes);
    ASSERT_TRUE(view.showPanel(1));
    EXPECT_FALSE(notes.exists());
    EXPECT_EQ(ui::Window(view.helpInstance().send(help::HM_QUERY, help::HMQW_OBJCOM_WINDOW)), control);
}

}  // namespace
