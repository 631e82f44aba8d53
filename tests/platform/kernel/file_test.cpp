#include "platform/kernel/file.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "tests/support/scratch_drive.h"

namespace kernel {
namespace {

using std::filesystem::perms;
using support::fileContent;
using support::putFile;

perms permissionsOf(std::string_view path) {
    return std::filesystem::status(*hostPath(path)).permissions();
}

TEST(Path, TheFirstUseLaysOutAPrivateStarterTree) {
    EXPECT_TRUE(directoryExists("C:\\TCPIP\\ETC"));
    EXPECT_TRUE(fileExists("C:\\CONFIG.SYS"));
    EXPECT_TRUE(findFiles("C:\\TMP\\*")->empty());
    EXPECT_EQ(permissionsOf("C:\\"), perms::owner_all);
}

TEST(Path, NamesAreFoundIgnoringCaseAndStayInsideTheirDrive) {
    putFile("C:\\TCPIP\\ETC\\MIB2.TBL", "table");
    EXPECT_EQ(fileContent("c:/tcpip\\etc\\Mib2.tbl"), "table");
    EXPECT_EQ(*hostPath("C:\\..\\TMP\\..\\..\\x"), *getEnvironment("PELORIN_ROOT") + "/x");
    EXPECT_TRUE(hostPath("D:\\x").failedWith(Error::InvalidDrive));
    setEnvironment("PELORIN_DRIVE_D", support::scratchDirectory());
    EXPECT_EQ(*hostPath("d:\\..\\x"), support::scratchDirectory() + "/x");
}

// A program started without ./run, from an installed copy, takes ETC and TMP from the drive's start-up file; the
// host's environment wins, and no other variable comes from there.
TEST(Environment, EtcAndTmpComeFromTheStartUpFileWhenTheHostHasNone) {
    setEnvironment("ETC", std::nullopt);
    setEnvironment("TMP", std::nullopt);
    EXPECT_EQ(getEnvironment("ETC"), "C:\\TCPIP\\ETC");
    EXPECT_EQ(getEnvironment("TMP"), "C:\\TMP");
    EXPECT_EQ(tempDirectory(), "C:\\TMP");
    putFile("C:\\CONFIG.SYS",
            "REM SET ETC=C:\\NO\r\n  set etc = D:\\FIRST\r\nSET ETC=D:\\LAST\r\nSET PELORIN_X=1\r\nSET TMP=\r\n");
    EXPECT_EQ(getEnvironment("ETC"), "D:\\LAST");
    EXPECT_EQ(getEnvironment("TMP"), std::nullopt);
    EXPECT_EQ(tempDirectory(), "C:\\TMP");
    EXPECT_EQ(getEnvironment("PELORIN_X"), std::nullopt);
    setEnvironment("ETC", "C:\\MINE");
    EXPECT_EQ(getEnvironment("ETC"), "C:\\MINE");
}

TEST(File, FailuresAreToldApart) {
    putFile("C:\\a", "old");
    EXPECT_TRUE(readFile("C:\\none").failedWith(Error::FileNotFound));
    EXPECT_TRUE(readFile("C:\\none\\x").failedWith(Error::PathNotFound));
    EXPECT_TRUE(readFile("/dev/zero").failedWith(Error::AccessDenied));
    EXPECT_TRUE(File::open("C:\\A", OpenMode::CreateNew).failedWith(Error::FileExists));
    EXPECT_TRUE(copyFile("C:\\user.ini", "C:\\a", IfExists::Fail).failedWith(Error::FileExists));
    EXPECT_TRUE(moveFile("C:\\user.ini", "C:\\a", IfExists::Fail).failedWith(Error::FileExists));
    EXPECT_TRUE(appendFile("/dev/full", "x").failedWith(Error::DiskFull));
}

TEST(File, ReadOnlyHoldsForEverybody) {
    putFile("C:\\a", "old");
    setReadOnly("C:\\a", true);
    for (Status status : {replaceFile("C:\\a", "new"), appendFile("C:\\a", "new"), removeFile("C:\\a")}) {
        EXPECT_TRUE(status.failedWith(Error::AccessDenied));
    }
    EXPECT_EQ(fileContent("C:\\a"), "old");
}

TEST(File, AWriterKilledHalfWayLeavesTheOldContent) {
    putFile("C:\\a", "old");
    auto writeTooMuch = [] {
        rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
        replaceFile("C:\\a", std::string(1000, 'x'));
    };
    EXPECT_EXIT(writeTooMuch(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(fileContent("C:\\a"), "old");
}

TEST(File, ATemporaryFileIsPrivateAndStaysSoWhenReplaced) {
    auto file = File::createTemporary(tempDirectory(), "t", ".htm");
    EXPECT_EQ(extensionOf(file->path()), ".htm");
    EXPECT_TRUE(replaceFile(file->path(), "new"));
    EXPECT_EQ(permissionsOf(file->path()), perms::owner_read | perms::owner_write);
}

// A document saved from a private temporary file gets the user's default permissions, as any new file does.
TEST(File, DraftsAreMarkedAndTakeThePermissionsOfTheFileTheyReplace) {
    const mode_t mask = ::umask(022);
    auto fresh = File::createDraft("C:\\TMP\\new.txt");
    EXPECT_THAT(fresh->path(),
                testing::MatchesRegex("C:.TMP.\\.new\\.txt\\." + std::to_string(::getpid()) + "-[a-z0-9]{6}\\.draft"));
    EXPECT_EQ(permissionsOf(fresh->path()),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    putFile("C:\\TMP\\old.txt", "");
    std::filesystem::permissions(*hostPath("C:\\TMP\\old.txt"), perms::owner_all | perms::group_write);
    EXPECT_EQ(permissionsOf(File::createDraft("C:\\TMP\\old.txt")->path()), perms::owner_all | perms::group_write);

    auto temporary = File::createTemporary(tempDirectory(), "t", ".htm");
    EXPECT_TRUE(copyFile(temporary->path(), "C:\\saved", IfExists::Fail, Permissions::OfNewFile));
    EXPECT_EQ(permissionsOf("C:\\saved"),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_TRUE(copyFile(temporary->path(), "C:\\copied", IfExists::Fail));
    EXPECT_EQ(permissionsOf("C:\\copied"), perms::owner_read | perms::owner_write);
    ::umask(mask);
}

TEST(File, ACopyKeepsContentAndTime) {
    std::string content(200'000, 'x');
    putFile("C:\\a", content);
    setModificationTime("C:\\a", 1'000'000);
    EXPECT_TRUE(copyFile("C:\\a", "C:\\TMP\\b", IfExists::Fail));
    EXPECT_TRUE(fileContent("C:\\TMP\\b") == content);
    EXPECT_EQ(fileInfo("C:\\TMP\\b")->modified, 1'000'000);
}

TEST(File, WildcardSearch) {
    for (auto name : {"b.TXT", "a.txt.txt", "plain"}) putFile(joinPath("C:\\TMP", name), "");
    std::pair<const char*, const char*> cases[] = {
        {"*.txt", "a.txt.txt b.TXT "}, {"?.txt", "b.TXT "}, {"*.*", "a.txt.txt b.TXT plain "}, {"*x", ""}};
    for (auto [pattern, expected] : cases) {
        std::string names;
        for (const auto& file : *findFiles(joinPath("C:\\TMP", pattern))) names += file.name + ' ';
        EXPECT_EQ(names, expected) << pattern;
    }
    EXPECT_TRUE(findFiles("C:\\none\\*").failedWith(Error::PathNotFound));
}

}  // namespace
}  // namespace kernel
