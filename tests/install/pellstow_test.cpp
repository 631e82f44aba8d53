#include <gmock/gmock.h>

#include <algorithm>

#include "install/pellstow/creator.h"
#include "install/pellstow/description.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"
#include "tests/support/scratch_drive.h"

namespace {

using support::fileContent;
using support::putFile;
using testing::HasSubstr;

constexpr const char* START_OBJECT = R"(OBJECT: WPProgram "Start" "<TCP/IP>" "OBJECTID=<S>;PROGRAM=TCPSTART.CMD")";
constexpr const char* STARTUP = "call TCPSTART.CMD\r\nrem tcpstart.cmd\r\nTcpStart.Cmd\r\nexit";

bool isUpdating(std::string_view line) {
    return line.starts_with("Updating (") && line.ends_with(") to remove call to TCPSTART.CMD.");
}

class Pellstow : public testing::Test {
protected:
    void SetUp() override { kernel::setEnvironment("PELORIN_PATH", "C:\\PACK\\BIN"); }
    void TearDown() override { ASSERT_TRUE(kernel::setCurrentDirectory(directory_)); }

    int run(const std::vector<std::string>& arguments = {}) {
        testing::internal::CaptureStdout();
        const int code = install::createDesktopObjects(arguments, "C:\\TMP");
        output = testing::internal::GetCapturedStdout();
        return code;
    }
    static std::string programOf(std::string_view id) {
        auto object = shell::findObject(id);
        return object ? (*object)->record().program.executable : "<missing>";
    }

    std::string output;

private:
    std::string directory_ = kernel::currentDirectory();
};

TEST_F(Pellstow, CreatesObjectsOnceAndReplacesOnlyStartNfs) {
    auto describe = [](const std::string& program) {
        putFile("C:/PACK/BIN/dska.tcp",
                "object: WPProgram \"A\" \"<TCP/IP>\" \"OBJECTID=<A>;PROGRAM=" + program +
                    "\"\r\nOBJECT: WPProgram \"Start NFS\" \"<TCP/IP>\" \"OBJECTID=<N>;PROGRAM=" + program + "\"\r\n");
    };
    kernel::setEnvironment("ETC", "C:\\E");
    describe("%ROOT%\\x %ETC% %ETC%");
    EXPECT_EQ(run(), 0);
    EXPECT_THAT(output, HasSubstr("Creating WPProgram object A in location <TCP/IP>\n"));
    describe("other");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(programOf("<A>"), "C:\\PACK\\x C:\\E C:\\E");
    EXPECT_EQ(programOf("<N>"), "other");
    EXPECT_EQ(shell::listObjects()->size(), 4u);
}

TEST_F(Pellstow, ReadsFixedFilesFirstAndItsOwnDirectoryLast) {
    for (auto file : {"C:/TMP/DSKKIT2.TXT", "C:/PACK/BIN/DSKKIT2.TXT", "C:/PACK/BIN/DSKKIT1.TXT", "C:/TMP/dska.tcp",
                      "C:/PACK/BIN/dskz.tcp", "C:/TMP/DSKKIT9.TXT"}) {
        putFile(file, "");
    }
    EXPECT_THAT(install::findDescriptionFiles("C:\\TMP"),
                testing::ElementsAre("C:\\PACK\\BIN\\DSKKIT1.TXT", "C:\\TMP\\DSKKIT2.TXT", "C:\\PACK\\BIN\\dskz.tcp",
                                     "C:\\TMP\\dska.tcp"));
}

TEST_F(Pellstow, IgnoresIncompleteLines) {
    for (auto line : {R"(OBJECT: C "T" "L)", R"(OBJECT: C "" "L")", R"(OBJECT: C T L)", "OBJECT:"}) {
        EXPECT_FALSE(install::parseObjectLine(line)) << line;
    }
    EXPECT_FALSE(install::parseClassLine("CLASS: C "));
}

TEST_F(Pellstow, CommentsOutTheStartCallOnceUnlessToldNotTo) {
    putFile("C:/TMP/DSKKIT1.TXT", START_OBJECT);
    putFile("C:/STARTUP.CMD", STARTUP);
    EXPECT_EQ(run({"/x"}), install::EXIT_ILLEGAL_OPTION);
    EXPECT_EQ(run({"/sf-"}), 0);
    EXPECT_EQ(programOf("<S>"), "<missing>");
    EXPECT_EQ(fileContent("C:/STARTUP.CMD"), STARTUP);

    // A second object in the run, and a second run, find no call left to comment out: the call keeps one "REM ", and
    // the backup stays the original.
    putFile("C:/TMP/DSKKIT1.TXT", std::string(START_OBJECT) + "\r\n" +
                                      R"(OBJECT: WPProgram "Again" "<TCP/IP>" "OBJECTID=<T>;PROGRAM=tcpstart.cmd")");
    const auto updates = [this] { return std::ranges::count(kernel::split(output, '\n'), true, isUpdating); };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(updates(), 1);
    EXPECT_EQ(programOf("<T>"), "tcpstart.cmd");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(updates(), 0);
    EXPECT_EQ(fileContent("C:/STARTUP.CMD"), std::string("REM ") + STARTUP);
    EXPECT_EQ(fileContent("C:/STARTUP.BAK"), STARTUP);
}

TEST_F(Pellstow, ReportsFailuresAndGoesOn) {
    putFile("C:/TMP/DSKKIT1.TXT", std::string("CLASS: X NOWHERE\nOBJECT: WPFolder \"F\" \"<NONE>\"\n") + START_OBJECT);
    putFile("C:/STARTUP.CMD", STARTUP);
    putFile("C:/STARTUP.BAK/obstacle", "");
    EXPECT_EQ(run(), 1);
    for (auto text : {"Couldn't register X", "Couldn't create F", "Couldn't remove old backup"}) {
        EXPECT_THAT(output, HasSubstr(text));
    }
    EXPECT_EQ(fileContent("C:/STARTUP.CMD"), STARTUP);
    EXPECT_EQ(programOf("<S>"), "TCPSTART.CMD");
}

}  // namespace
