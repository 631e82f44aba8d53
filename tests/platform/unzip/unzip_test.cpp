// The unpacker on archives from the zip tool and on hand-made ones with hostile names.
#include "platform/unzip/unzip.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/kernel/file.h"
#include "platform/kernel/process.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/zip_writer.h"

namespace unzip {
namespace {

namespace fs = std::filesystem;
using support::fileContent;
using support::putFile;
using support::ZipEntry;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int SKIP = 0;
constexpr int STOP = 1;

class Unpacking : public testing::Test {
protected:
    void SetUp() override {
        root = support::scratchDirectory();
        target = root + "/target";
        UnzipInit(
            [this](std::string_view text) {
                warnings.emplace_back(text);
                return answer;
            },
            [this](std::string_view name) { unpacked.emplace_back(name); }, [] { return 0; });
        ASSERT_EQ(UnzipArgs(std::vector<std::string>{"unzip.dll", "-o", "-i", target, "-l", root + "/lock"}), 0);
    }

    std::string archiveOf(const std::vector<ZipEntry>& entries) const {
        std::string path = root + "/hand.zip";
        putFile(path, support::zipArchive(entries));
        return path;
    }

    // Zips the folder's contents with the zip tool.
    std::string zipped(const std::string& folder) const {
        std::string path = root + "/tool.zip";
        auto zip = kernel::Process::start("zip", {"-qr", path, "."}, {.directory = folder});
        EXPECT_TRUE(zip && zip->wait() == 0);
        return path;
    }

    // Every path below the folder, relative to it.
    static std::vector<std::string> treeOf(const std::string& folder) {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            paths.push_back(fs::relative(entry.path(), folder).string());
        }
        std::ranges::sort(paths);
        return paths;
    }

    std::string root;
    std::string target;
    int answer = SKIP;
    std::vector<std::string> warnings;
    std::vector<std::string> unpacked;
};

TEST_F(Unpacking, UnpacksWhatTheZipToolMakesWithTimesAndExecuteBits) {
    const std::string source = root + "/source";
    putFile(source + "/readme.txt", "hello\n");
    putFile(source + "/bin/tool", std::string(100000, 'x'));  // long enough to be deflated
    putFile(source + "/bin/deep/inner.txt", "inner");
    ::chmod((source + "/bin/tool").c_str(), 06755);  // set-id bits must not survive
    ASSERT_TRUE(kernel::setModificationTime(source + "/readme.txt", 1'600'000'000));

    ASSERT_EQ(Unzip(zipped(source)), UNZIP_OK);

    EXPECT_EQ(treeOf(target), treeOf(source));
    EXPECT_EQ(fileContent(target + "/bin/tool"), std::string(100000, 'x'));
    struct stat tool;
    ASSERT_EQ(::stat((target + "/bin/tool").c_str(), &tool), 0);
    EXPECT_EQ(tool.st_mode & 07777, 0755u);
    EXPECT_NEAR(kernel::fileInfo(target + "/readme.txt")->modified, 1'600'000'000, 2);
    EXPECT_THAT(unpacked, testing::UnorderedElementsAre("readme.txt", "bin/tool", "bin/deep/inner.txt"));
    EXPECT_THAT(warnings, IsEmpty());
    EXPECT_THAT(fs::exists(root + "/lock"), false);
}

TEST_F(Unpacking, TakesBackslashesAsSeparatorsAndMatchesNamesIgnoringCase) {
    putFile(target + "/Docs/README.TXT", "old");
    ASSERT_EQ(Unzip(archiveOf({{"docs\\readme.txt", "new"}, {"docs/Other.txt", "other"}})), UNZIP_OK);
    EXPECT_THAT(treeOf(target), ElementsAre("Docs", "Docs/Other.txt", "Docs/README.TXT"));
    EXPECT_EQ(fileContent(target + "/Docs/README.TXT"), "new");
}

TEST_F(Unpacking, WritesNothingOutsideTheTarget) {
    const std::string outside = root + "/outside";
    ASSERT_TRUE(kernel::makeDirectories(outside));
    ASSERT_TRUE(kernel::makeDirectories(target));
    ASSERT_EQ(::symlink(outside.c_str(), (target + "/away").c_str()), 0);
    ASSERT_EQ(::symlink((target + "/kept").c_str(), (target + "/inside").c_str()), 0);
    ASSERT_TRUE(kernel::makeDirectories(target + "/kept"));

    const struct {
        std::string name;
        std::string why;
    } hostile[] = {
        {"../escaped", "leads out of the target directory"},
        {"a/../../escaped", "leads out of the target directory"},
        {"a/./b/../../../escaped", "leads out of the target directory"},
        {"inside/..\\..\\escaped", "leads out of the target directory"},
        {"/tmp/escaped", "has an absolute path"},
        {"\\escaped", "has an absolute path"},
        {"C:escaped", "names a drive"},
        {"away/escaped", "lies behind a link that leads out"},
    };
    std::vector<ZipEntry> entries;
    for (const auto& entry : hostile) entries.push_back({entry.name, "bad"});
    entries.push_back({"link", outside, 0120777});
    entries.push_back({"inside/fine.txt", "fine"});

    EXPECT_EQ(Unzip(archiveOf(entries)), UNZIP_ENTRY_SKIPPED);

    ASSERT_EQ(warnings.size(), std::size(hostile) + 1);
    for (size_t n = 0; n < std::size(hostile); ++n) {
        EXPECT_THAT(warnings[n], HasSubstr("\"" + hostile[n].name + "\" " + hostile[n].why)) << n;
        EXPECT_THAT(warnings[n], HasSubstr("Press OK to skip it, or Cancel to stop unpacking."));
    }
    EXPECT_THAT(warnings.back(), HasSubstr("\"link\" is a link"));
    EXPECT_THAT(treeOf(outside), IsEmpty());
    EXPECT_FALSE(fs::exists(root + "/escaped") || fs::exists("/tmp/escaped"));
    EXPECT_FALSE(fs::is_symlink(target + "/link"));
    EXPECT_EQ(fileContent(target + "/kept/fine.txt"), "fine");
    EXPECT_THAT(unpacked, ElementsAre("inside/fine.txt"));
}

// An entry is judged by where it is written, once "." and ".." are resolved.
TEST_F(Unpacking, UnpacksDotsThatStayInside) {
    const std::vector<ZipEntry> entries = {
        {"a/./b/../c.txt", "c"},
        {"./d.txt", "d"},
        {"x\\..\\.\\e.txt", "e"},
        {"f/g/../../f/h.txt", "h"},
    };
    EXPECT_EQ(Unzip(archiveOf(entries)), UNZIP_OK);
    EXPECT_THAT(warnings, IsEmpty());
    EXPECT_THAT(treeOf(target), ElementsAre("a", "a/c.txt", "d.txt", "e.txt", "f", "f/h.txt"));
    EXPECT_EQ(fileContent(target + "/a/c.txt"), "c");
    EXPECT_THAT(unpacked, ElementsAre("a/./b/../c.txt", "./d.txt", "x\\..\\.\\e.txt", "f/g/../../f/h.txt"));
}

TEST_F(Unpacking, StopsWhenTheUserSaysSo) {
    answer = STOP;
    EXPECT_EQ(Unzip(archiveOf({{"first.txt", "1"}, {"../x", "bad"}, {"last.txt", "3"}})), UNZIP_STOPPED);
    EXPECT_THAT(unpacked, ElementsAre("first.txt"));
    EXPECT_FALSE(fs::exists(target + "/last.txt"));
}

TEST_F(Unpacking, NeverReplacesTheArchiveItself) {
    const std::string archive = target + "/UPD0000.ZIP";
    putFile(archive, support::zipArchive({{"upd0000.zip", "not an archive"}, {"other.txt", "other"}}));
    EXPECT_EQ(Unzip(archive), UNZIP_ENTRY_SKIPPED);
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("would replace the archive itself")));
    EXPECT_EQ(Unzip(archive), UNZIP_ENTRY_SKIPPED);  // still an archive
}

TEST_F(Unpacking, LeavesTheOldFileWhenAnEntryIsBad) {
    putFile(target + "/a.txt", "old a");
    putFile(target + "/c.txt", "old c");
    const std::vector<ZipEntry> entries = {
        {"a.txt", "new a", 0100644, 0, 0, true},
        {"b.txt", "new b"},
        {"c.txt", "new c", 0100644, 12},
        {"d.txt", "new d", 0100644, 0, 1},
    };
    EXPECT_EQ(Unzip(archiveOf(entries)), UNZIP_BAD_CRC);
    EXPECT_EQ(fileContent(target + "/a.txt"), "old a");
    EXPECT_EQ(fileContent(target + "/b.txt"), "new b");
    EXPECT_EQ(fileContent(target + "/c.txt"), "old c");
    EXPECT_FALSE(fs::exists(target + "/d.txt"));
    EXPECT_THAT(treeOf(target), ElementsAre("a.txt", "b.txt", "c.txt"));  // no temporary file is left

    EXPECT_EQ(Unzip(archiveOf({{"c.txt", "new c", 0100644, 12}})), UNZIP_UNSUPPORTED);
    EXPECT_EQ(Unzip(archiveOf({{"d.txt", "new d", 0100644, 0, 1}})), UNZIP_UNSUPPORTED);
}

TEST_F(Unpacking, ReplacesAProgramThatIsRunning) {
    const std::string program = target + "/sleeper";
    ASSERT_TRUE(kernel::makeDirectories(target));
    ASSERT_TRUE(kernel::copyFile("/bin/sleep", program, kernel::IfExists::Fail));
    ASSERT_TRUE(kernel::setExecutable(program));
    auto running = kernel::Process::start(program, {"30"});
    ASSERT_TRUE(running);
    EXPECT_EQ(Unzip(archiveOf({{"sleeper", "#!/bin/sh\n", 0100755}})), UNZIP_OK);
    EXPECT_EQ(fileContent(program), "#!/bin/sh\n");
    running->terminate();
    running->wait();
}

// Each failure says why, naming the archive or the entry; a success clears the reason.
TEST_F(Unpacking, SaysWhyAnArchiveDoesNotUnpack) {
    putFile(root + "/text.zip", "just text");
    putFile(root + "/cut.zip", support::zipArchive({{"a.txt", std::string(1000, 'a')}}).substr(0, 500));
    putFile(root + "/crc.zip",
            support::zipArchive({{"fine.txt", "fine"}, {"sub/bad.txt", "bad", 0100644, 0, 0, true}}));
    putFile(root + "/locked.zip", support::zipArchive({{"secret.txt", "x", 0100644, 0, 1}}));
    putFile(root + "/method.zip", support::zipArchive({{"odd.txt", "x", 0100644, 12}}));
    const struct {
        std::string archive;
        int result;
        std::string why;
    } cases[] = {
        {"text.zip", UNZIP_NOT_AN_ARCHIVE, "\"" + root + "/text.zip\" is not a zip archive."},
        {"cut.zip", UNZIP_NOT_AN_ARCHIVE,
         "The archive \"" + root + "/cut.zip\" is cut short: its directory is missing."},
        {"missing.zip", UNZIP_NOT_AN_ARCHIVE, "The archive \"" + root + "/missing.zip\" does not exist."},
        {"crc.zip", UNZIP_BAD_CRC,
         "The archive entry \"sub/bad.txt\" is damaged: its checksum does not match its data."},
        {"locked.zip", UNZIP_UNSUPPORTED, "The archive entry \"secret.txt\" is encrypted."},
        {"method.zip", UNZIP_UNSUPPORTED,
         "The archive entry \"odd.txt\" is packed by a method that cannot be unpacked."},
    };
    for (const auto& failing : cases) {
        EXPECT_EQ(Unzip(root + "/" + failing.archive), failing.result) << failing.archive;
        EXPECT_EQ(UnzipFailure(), failing.why);
    }
    EXPECT_EQ(Unzip(archiveOf({{"a.txt", "a"}})), UNZIP_OK);
    EXPECT_EQ(UnzipFailure(), "");
}

class FreeSpace : public Unpacking {
protected:
    void TearDown() override { UnzipFreeSpaceQuery({}); }
};

// The sizes that the directory declares are added up before anything is written; a folder declares nothing.
TEST_F(FreeSpace, RefusesAnArchiveThatDoesNotFitBeforeWritingAByte) {
    std::string asked;
    const std::string archive =
        archiveOf({{"docs/", ""}, {"docs/a.txt", std::string(600, 'a')}, {"b.txt", std::string(400, 'b')}});
    for (const uint64_t free : {999, 1000}) {
        UnzipFreeSpaceQuery([&](const std::string& directory) {
            asked = directory;
            return std::optional<uint64_t>(free);
        });
        fs::remove_all(target);
        const int result = Unzip(archive);
        EXPECT_EQ(asked, fs::canonical(target).string());
        if (free < 1000) {
            EXPECT_EQ(result, UNZIP_NO_ROOM);
            EXPECT_THAT(UnzipFailure(), HasSubstr("unpacks to 1000 bytes"));
            EXPECT_THAT(UnzipFailure(), HasSubstr("has only 999 bytes free"));
            EXPECT_THAT(treeOf(target), IsEmpty());
            EXPECT_THAT(unpacked, IsEmpty());
        } else {
            EXPECT_EQ(result, UNZIP_OK);
            EXPECT_THAT(treeOf(target), ElementsAre("b.txt", "docs", "docs/a.txt"));
        }
    }
    // The host's own answer for a drive of any size, if the host can tell.
    UnzipFreeSpaceQuery({});
    EXPECT_EQ(Unzip(archive), UNZIP_OK);
}

// A deflated entry whose directory understates its size: the unpacking stops at the first byte too many.
TEST_F(Unpacking, StopsAtAnEntryThatUnpacksToMoreThanItDeclares) {
    const std::string source = root + "/source";
    putFile(source + "/big.txt", std::string(200'000, 'x'));
    putFile(source + "/after.txt", "after");
    const std::string path = root + "/bomb.zip";
    auto zip = kernel::Process::start("zip", {"-q", path, "big.txt", "after.txt"}, {.directory = source});
    ASSERT_TRUE(zip && zip->wait() == 0);
    std::string bytes = fileContent(path);
    ASSERT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    support::declareFirstSize(bytes, 1000);
    putFile(path, bytes);

    EXPECT_EQ(Unzip(path), UNZIP_TOO_LARGE);
    EXPECT_EQ(UnzipFailure(),
              "The archive entry \"big.txt\" unpacks to more than the 1000 bytes that the archive declares for it: the "
              "archive is damaged.");
    EXPECT_THAT(treeOf(target), IsEmpty());
    EXPECT_THAT(unpacked, IsEmpty());
}

TEST_F(Unpacking, KeepsExistingFilesWithoutOverwrite) {
    ASSERT_EQ(UnzipArgs(std::vector<std::string>{"unzip.dll", "-i", target + "/"}), 0);
    putFile(target + "/a.txt", "old");
    EXPECT_EQ(Unzip(archiveOf({{"a.txt", "new"}, {"b.txt", "b"}})), UNZIP_OK);
    EXPECT_EQ(fileContent(target + "/a.txt"), "old");
    EXPECT_EQ(fileContent(target + "/b.txt"), "b");
}

TEST(UnzipArguments, RefusesUnknownOptionsAndMissingValues) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"unzip.dll", "-x"}, {"unzip.dll", "-i"}, {"unzip.dll", "-o", "-l"}, {"unzip.dll", "target"}}) {
        EXPECT_EQ(UnzipArgs(arguments), UNZIP_BAD_ARGUMENTS) << arguments.back();
    }
}

}  // namespace
}  // namespace unzip
