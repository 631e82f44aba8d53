// The retriever's engine against a scripted Gopher peer, with a scripted front end in place of the windows.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/unzip/unzip.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/scripted_server.h"
#include "tests/support/zip_writer.h"
#include "tests/update/scripted_front_end.h"
#include "update/engine/updater.h"

namespace update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::Connection;
using support::fileContent;
using support::putFile;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::string_view NOTHING_RETRIEVED =
    "No package was retrieved.  If there was an error, please correct it and run UPDATE again.";
constexpr std::string_view INSTALLED =
    "The package was retrieved and installed correctly.  You should reboot your system because your configuration "
    "may have been changed.";
constexpr std::string_view EXIT_FAILED = "The package was retrieved and unpacked, but its install program failed.";

// A Gopher server whose answers a test writes for each selector.
class GopherPeer {
public:
    GopherPeer()
        : server_([this](Connection& client) {
              const std::string selector = client.readLine();
              std::function<void(Connection&)> answer;
              {
                  const std::scoped_lock lock(mutex_);
                  if (auto found = answers_.find(selector); found != answers_.end()) answer = found->second;
              }
              if (answer) answer(client);
          }) {}

    void put(const std::string& selector, std::string text) {
        script(selector, [text = std::move(text)](Connection& client) { client.send(text); });
    }
    void script(const std::string& selector, std::function<void(Connection&)> answer) {
        const std::scoped_lock lock(mutex_);
        answers_[selector] = std::move(answer);
    }
    std::string item(char type, std::string_view display, std::string_view selector) const {
        return kernel::format("%c%s\t%s\t127.0.0.1\t%d\r\n", type, display, selector, port());
    }
    uint16_t port() const { return server_.port(); }

private:
    std::mutex mutex_;
    std::map<std::string, std::function<void(Connection&)>> answers_;
    support::ScriptedServer server_;
};

class Retriever : public testing::Test {
protected:
    void SetUp() override {
        folder = support::scratchDirectory();
        target = folder + "/T x";
        logFile = folder + "/u.log";
        ASSERT_TRUE(kernel::makeDirectories(target));
    }

    Updater& fresh() {
        updater.emplace(frontEnd);
        updater->log().OpenUpdateLog(logFile, {});
        return *updater;
    }
    std::string log() const { return fileContent(logFile); }

    // The whole run, with the directory at "/pk".
    int run(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {
            "-h",          "127.0.0.1",     "-p", std::to_string(peer.port()), "-s", "/pk", "-t", target, "-l",
            folder + "/L", "-l1:" + logFile};
        arguments.insert(arguments.end(), more.begin(), more.end());
        updater.emplace(frontEnd);
        return updater->UpdateMain(arguments);
    }

    // An archive from the zip tool, of the files given by name and content.
    std::string zipOf(const std::map<std::string, std::string>& files) const {
        const std::string source = folder + "/source";
        fs::remove_all(source);
        for (const auto& [name, content] : files) putFile((fs::path(source) / name).string(), content);
        const std::string archive = folder + "/package.zip";
        fs::remove(archive);
        auto zip = kernel::Process::start("zip", {"-qr", archive, "."}, {.directory = source});
        EXPECT_TRUE(zip && zip->wait() == 0);
        return fileContent(archive);
    }

    void offer(char type, std::string_view display, std::string content) {
        peer.put("/pk", peer.item(type, display, "/file") + ".\r\n");
        peer.put("/file", std::move(content));
    }

    std::vector<std::string> targetFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(target)) {
            names.push_back(fs::relative(entry.path(), target).string());
        }
        std::ranges::sort(names);
        return names;
    }

    GopherPeer peer;
    ScriptedFrontEnd frontEnd;
    std::optional<Updater> updater;
    std::string folder;
    std::string target;
    std::string logFile;
};

// --- The directory

TEST(DirectoryLines, BecomeEntriesWithTheirSizeMarkersRewritten) {
    const struct {
        std::string_view line;
        std::string_view display;
        int64_t size;
        uint16_t port;
    } cases[] = {
        {"5Fix pack [size 204800]\t/p.zip\thost\t70", "Fix pack [200K]", 204800, 70},
        {"9Blob [SIZE 10000]\t/b", "Blob [9K]", 10000, 0},
        {"0Two [Size   3000] and [size 5000] here", "Two [2K] and [4K] here", 5000, 0},
        {"0Open [size 2048 with no end", "Open [2K]", 2048, 0},
        {"0Huge [size 99999999999999999999999]", "Huge [9007199254740991K]", INT64_MAX, 0},
        {"6Plain\t/u\th\t99999", "Plain", 0, 0},
        {"0Notes", "Notes", 0, 0},
    };
    for (const auto& c : cases) {
        const auto entry = parseDirectoryLine(c.line);
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->displayText, c.display) << c.line;
        EXPECT_EQ(entry->size, c.size) << c.line;
        EXPECT_EQ(entry->port, c.port) << c.line;
    }
    for (const std::string_view other : {"1Sub\t/auto", "iInfo", "7Search", "", "hPage"}) {
        EXPECT_FALSE(parseDirectoryLine(other)) << other;
    }
}

TEST_F(Retriever, KeepsTheServersOrderAndDiscardsOtherItems) {
    peer.put("/pk", peer.item('5', "Fix pack [size 204800]", "/p.zip") + peer.item('0', "Notes", "/t.txt") +
                        peer.item('9', "Blob [SIZE 10000]", "/b.bin") + peer.item('1', "Sub", "/auto") + ".\r\n" +
                        peer.item('0', "After the end", "/x"));
    const auto list = fresh().FetchDirectory("127.0.0.1", peer.port(), "/pk");
    ASSERT_TRUE(list);
    std::vector<std::string> texts;
    for (const auto& entry : *list) texts.push_back(entry.displayText);
    EXPECT_THAT(texts, ElementsAre("Fix pack [200K]", "Notes", "Blob [9K]"));
    EXPECT_EQ((*list)[0].selector, "/p.zip");
    EXPECT_EQ((*list)[0].port, peer.port());
    EXPECT_THAT(log(), HasSubstr("   Discarding: 1Sub\t/auto"));
    EXPECT_THAT(log(), HasSubstr("   Accepting : 9Blob [SIZE 10000]"));
    EXPECT_THAT(frontEnd.statuses,
                ElementsAre("Resolving \"127.0.0.1\"...", "Connecting...", "Receiving the directory..."));
}

TEST_F(Retriever, TakesTheItemsOfADirectoryWithoutItsEnd) {
    peer.put("/pk", peer.item('0', "One", "/1") + "0Last\t/2\t127.0.0.1\t70");
    const auto list = fresh().FetchDirectory("127.0.0.1", peer.port(), "/pk");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->back().port, 70);
}

// A read that fails ends the directory: what came before it is still offered, and nothing at all is an error too.
TEST_F(Retriever, EndsTheDirectoryAtABadRead) {
    const std::string noDirectory =
        "The server didn't send a directory of software to be installed.  Apparently there isn't anything to "
        "retrieve.";
    const std::string tooLong = "The server sent a line which is too long!\n";
    const struct {
        std::function<void(Connection&)> answer;
        size_t items;
        std::vector<std::string> errors;
    } cases[] = {
        {[](Connection& client) { client.send(std::string(4096, 'x')); }, 0, {tooLong, noDirectory}},
        {[this](Connection& client) { client.send(peer.item('0', "One", "/1") + std::string(4096, 'x')); },
         1,
         {tooLong}},
        {[](Connection& client) { client.send("1Sub\t/auto\r\niInfo\r\n.\r\n"); }, 0, {noDirectory}},
        {[this](Connection& client) {
             client.send(peer.item('0', "One", "/1"));
             client.reset();
         },
         1,
         {"recv("}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors.front());
        frontEnd.boxes.clear();
        peer.script("/pk", c.answer);
        const auto list = fresh().FetchDirectory("127.0.0.1", peer.port(), "/pk");
        EXPECT_EQ(list ? list->size() : 0, c.items);
        if (c.items > 0 && list) {
            EXPECT_EQ(list->front().displayText, "One");
        }
        ASSERT_EQ(frontEnd.boxes.size(), c.errors.size());
        for (size_t at = 0; at < c.errors.size(); ++at) {
            EXPECT_THAT(frontEnd.boxes[at].text, HasSubstr(c.errors[at]));
            EXPECT_EQ(frontEnd.boxes[at].caption, "ERROR");
        }
    }
}

TEST_F(Retriever, ReportsAClosedPort) {
    const uint16_t port = support::closedPort();
    EXPECT_FALSE(fresh().FetchDirectory("127.0.0.1", port, ""));
    EXPECT_THAT(frontEnd.boxTexts(), ElementsAre("Unable to connect to \"127.0.0.1\", errno = 10061."));
}

TEST_F(Retriever, StopsWaitingForASilentServerWhenTheUserCancels) {
    peer.script("/pk", [](Connection& client) { client.stall(); });
    const kernel::Thread user([&](std::stop_token) {
        kernel::sleep(100ms);
        frontEnd.cancel.request_stop();
    });
    EXPECT_FALSE(fresh().FetchDirectory("127.0.0.1", peer.port(), "/pk"));
    EXPECT_THAT(frontEnd.boxes, IsEmpty());
    EXPECT_THAT(log(), HasSubstr("User interrupted transfer!"));
}

// --- Downloads

TEST_F(Retriever, NumbersPackageFilesAfterThoseThatExist) {
    putFile(target + "/UPD0000.ZIP", "");
    putFile(target + "/UPD0001.ZIP", "");
    Updater& retriever = fresh();
    retriever.options().targetPath = target;
    std::string archive, text;
    ASSERT_TRUE(retriever.CreatePackageFile(archive, true));
    ASSERT_TRUE(retriever.CreatePackageFile(text, false));
    EXPECT_EQ(archive, target + "/UPD0002.ZIP");
    EXPECT_EQ(text, target + "/UPD0000");
    struct stat status;
    ASSERT_EQ(::stat(text.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(Retriever, WritesTextFilesWithCrLfAndKeepsTheirLastLine) {
    offer('0', "Notes", "first\n..doubled\r\n\nlast without an end");
    frontEnd.choice = 0;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(fileContent(target + "/UPD0000"), "first\r\n..doubled\r\n\r\nlast without an end\r\n");
    EXPECT_THAT(log(), HasSubstr("Received 33 bytes from server."));
    EXPECT_THAT(frontEnd.boxTexts().back(), HasSubstr("The package was retrieved correctly to \"" + target +
                                                      "/UPD0000\".  To use this package, you will need to manually "
                                                      "install it."));
    EXPECT_THAT(frontEnd.dialogs, ElementsAre("progress Notes"));
    ASSERT_FALSE(frontEnd.progress.empty());
    EXPECT_EQ(frontEnd.progress.back().first, 33);
    EXPECT_THAT(log(), HasSubstr("INFORMATION: The package was retrieved correctly to"));
}

TEST_F(Retriever, FailsATextFileCutByAReset) {
    peer.put("/pk", peer.item('0', "Notes", "/t") + ".\r\n");
    peer.script("/t", [](Connection& client) {
        client.send("one\r\ntwo\r\n");
        client.reset();
    });
    EXPECT_EQ(run(), -1);
    EXPECT_THAT(frontEnd.boxTexts(), ElementsAre(HasSubstr("recv("), NOTHING_RETRIEVED));
    EXPECT_THAT(targetFiles(), IsEmpty());
    EXPECT_THAT(log(), Not(HasSubstr("Received")));
}

TEST_F(Retriever, ReceivesBinaryFilesWholeWithProgress) {
    std::string blob;
    for (int n = 0; n < 10000; ++n) blob += static_cast<char>(n * 7 % 256);
    offer('9', "Blob [SIZE 10000]", blob);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(fileContent(target + "/UPD0000"), blob);
    EXPECT_THAT(log(), HasSubstr("Received 10000 bytes from server."));
    // Each block of up to 4,096 bytes is reported before it is written, and the end puts the slider at the total.
    using Progress = std::pair<int64_t, int64_t>;
    EXPECT_THAT(frontEnd.progress,
                ElementsAre(Progress{0, 10000}, Progress{4096, 10000}, Progress{8192, 10000}, Progress{10000, 10000}));
}

TEST_F(Retriever, AsksAboutABinaryFileShortOfItsSize) {
    for (const int answer : {ANSWER_OK, ANSWER_CANCEL}) {
        fs::remove_all(target);
        fs::create_directories(target);
        frontEnd.boxes.clear();
        frontEnd.answers = {answer};
        offer('9', "Blob [size 20000]", std::string(10000, 'b'));
        const int result = run();
        ASSERT_GE(frontEnd.boxes.size(), 1u);
        EXPECT_EQ(frontEnd.boxes[0].text,
                  "The server sent 10000 bytes, but the directory announced 20000.  The announced size may be out of "
                  "date, or the transfer was cut short.  Do you wish to keep the file?");
        EXPECT_EQ(result, answer == ANSWER_OK ? 0 : -1);
        EXPECT_EQ(fs::exists(target + "/UPD0000"), answer == ANSWER_OK);
        if (answer == ANSWER_OK) {
            EXPECT_EQ(frontEnd.boxes.back().text, "The package was retrieved to \"" + target +
                                                      "/UPD0000\", but it is shorter than the server's directory "
                                                      "announced.  To use this package, you will need to manually "
                                                      "install it.");
        }
    }
}

TEST_F(Retriever, StopsAStalledTransferWhenTheUserCancels) {
    peer.put("/pk", peer.item('9', "Blob [size 100000]", "/b") + ".\r\n");
    peer.script("/b", [](Connection& client) {
        client.send(std::string(1000, 'b'));
        client.stall();
    });
    kernel::Thread user;
    frontEnd.onProgress = [&](int64_t) {
        if (!user.isRunning())
            user = kernel::Thread([&](std::stop_token) {
                kernel::sleep(100ms);
                frontEnd.cancel.request_stop();
            });
    };
    EXPECT_EQ(run(), -1);
    EXPECT_THAT(log(), HasSubstr("User interrupted transfer!"));
    EXPECT_THAT(frontEnd.boxTexts(), ElementsAre(NOTHING_RETRIEVED));
    EXPECT_THAT(targetFiles(), IsEmpty());
}

// --- Unpacking and the install exit

TEST_F(Retriever, UnpacksAnArchiveAndRunsItsScript) {
    putFile(target + "/UPD0000.ZIP", "");
    putFile(target + "/UPD0001.ZIP", "");
    putFile(target + "/UPDINST.EXE", "left from an earlier package");
    kernel::setEnvironment("TARGET_PATH", "/inherited/");
    offer('5', "Fix pack [size 100]",
          zipOf({{"sub/inner.txt", "inner"}, {"UPDINST.CMD", "echo \"TARGET_PATH is $TARGET_PATH\"\r\nexit 0\r\n"}}));
    EXPECT_EQ(run(), 0);

    EXPECT_THAT(targetFiles(), ElementsAre("UPD0000.ZIP", "UPD0001.ZIP", "sub", "sub/inner.txt"));
    EXPECT_THAT(log(), HasSubstr("TARGET_PATH is " + target + "/\n"));
    EXPECT_THAT(log(), HasSubstr("Running \"CMD.EXE\" with args \"/c " + target + "/UPDINST.CMD\":"));
    EXPECT_THAT(log(), HasSubstr("Retrieving selector \"/file\" to file \"" + target + "/UPD0002.ZIP\""));
    EXPECT_THAT(frontEnd.unpacked, testing::UnorderedElementsAre("sub/inner.txt", "UPDINST.CMD"));
    EXPECT_THAT(frontEnd.dialogs, ElementsAre("progress Fix pack [0K]", "unpack Fix pack [0K]"));
    ASSERT_EQ(frontEnd.boxes.size(), 2u);
    EXPECT_THAT(frontEnd.boxes[0].text, AllOf(HasSubstr("\"127.0.0.1\""), HasSubstr("UPDINST.CMD")));
    EXPECT_EQ(frontEnd.boxes[1].text, INSTALLED);
    EXPECT_EQ(updater->stage(), InstallStage::Installed);
    EXPECT_THAT(log(),
                HasSubstr(std::string("INFORMATION: ") + std::string(INSTALLED) + "\nUPDATE terminating, rc = 0."));
}

TEST_F(Retriever, KeepsAnUnpackedArchiveWhoseExitCannotBeGivenAnEnvironment) {
    Updater& updater = fresh();
    updater.options().targetPath = target;
    updater.options().lockPath = folder + "/L";
    ASSERT_EQ(updater.PrepareUnpacker(), 0);
    const std::string archive = target + "/UPD0000.ZIP";
    putFile(archive, zipOf({{"UPDINST.CMD", "exit 0\n"}, {"readme.txt", "read me"}}));
    updater.setStage(InstallStage::Retrieved);
    for (const std::string& variable : kernel::environmentStrings()) {
        kernel::setEnvironment(variable.substr(0, variable.find('=')), std::nullopt);
    }
    EXPECT_EQ(updater.InstallPackage({.type = ARCHIVE, .displayText = "Fix"}, archive), 0);
    EXPECT_EQ(updater.stage(), InstallStage::Retrieved);
    EXPECT_EQ(fileContent(target + "/readme.txt"), "read me");
    EXPECT_THAT(frontEnd.boxTexts(), ElementsAre("The current environment is malformed."));
    updater.ShowClosingMessage(0, archive);
    EXPECT_THAT(frontEnd.boxTexts().back(), HasSubstr("you will need to manually install it."));
    EXPECT_TRUE(fs::exists(archive));
}

TEST_F(Retriever, RunsOnlyTheProgramWhenBothExitsArePresent) {
    offer('5', "Both",
          zipOf({{"updinst.exe", "#!/bin/sh\necho program ran\nexit 3\n"},
                 {"UPDINST.CMD", "touch \"$TARGET_PATH/script ran\"\n"}}));
    EXPECT_EQ(run(), 3);
    EXPECT_THAT(log(), HasSubstr("program ran"));
    EXPECT_THAT(log(), HasSubstr("DosExecPgm() succeeded but rcode is 3."));
    EXPECT_FALSE(fs::exists(target + "/script ran"));
    EXPECT_THAT(frontEnd.boxTexts(),
                ElementsAre(HasSubstr("updinst.exe"), "Unable to run the package's install program, rc = 3.",
                            HasSubstr(EXIT_FAILED)));
    EXPECT_FALSE(fs::exists(target + "/UPD0000.ZIP"));
}

TEST_F(Retriever, RunsNoExitThatTheUserDoesNotTrustAndKeepsThePackage) {
    offer('5', "Untrusted", zipOf({{"UPDINST.CMD", "touch \"$TARGET_PATH/script ran\"\n"}}));
    frontEnd.answers = {ANSWER_CANCEL};
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(fs::exists(target + "/script ran"));
    const std::string archive = target + "/UPD0000.ZIP";
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(frontEnd.boxTexts().back(),
              "The package was retrieved to \"" + archive +
                  "\" and unpacked, but its install program was not run, as you chose.  The file is kept so that the "
                  "installation can be tried again.");
    EXPECT_THAT(log(),
                HasSubstr("The install program \"" + target + "/UPDINST.CMD\" was not run: the user chose not to"));
}

TEST_F(Retriever, TreatsAnExitEndedByASignalAsAFailure) {
    offer('5', "Killed", zipOf({{"UPDINST.EXE", "#!/bin/sh\nkill -9 $$\n"}}));
    EXPECT_EQ(run(), 128 + 9);
    EXPECT_THAT(frontEnd.boxTexts().back(), HasSubstr(EXIT_FAILED));
}

// Stopping after an unpack error keeps the package with the Part's text; going on runs what exit there is, but never
// ends as installed, and keeps the package for another try.
TEST_F(Retriever, NeverCallsAPackageThatDidNotUnpackInstalled) {
    const std::string exit = "touch \"$TARGET_PATH/exit ran\"\nexit $CODE\n";
    const std::string partly =
        support::zipArchive({{"fine.txt", "fine"}, {"UPDINST.CMD", exit}, {"bad.txt", "bad", 0100644, 0, 0, true}});
    const std::string damaged = support::zipArchive({{"a.txt", std::string(1000, 'a')}}).substr(0, 500);
    const std::string notWhole =
        "but it did not unpack correctly, so it was not installed correctly.  The file is kept so "
        "that the installation can be tried again.";
    const std::string cut = "is cut short: its directory is missing.";
    const std::string badEntry = "The archive entry \"bad.txt\" is damaged: its checksum does not match its data.";
    const struct {
        const char* what;
        std::string package;
        std::deque<int> answers;
        const char* exitCode;
        int result;
        bool exitRan;
        std::string closing;
        int rc;  // as the question shows it
        std::string why;
    } cases[] = {
        {"stopped", damaged, {ANSWER_CANCEL}, "0", 1, false, "but it could not be unpacked.", 1, cut},
        {"no archive", damaged, {ANSWER_OK}, "0", -1, false, notWhole, 1, cut},
        {"exit ran", partly, {ANSWER_OK, ANSWER_OK}, "0", -1, true, notWhole, 2, badEntry},
        {"exit failed", partly, {ANSWER_OK, ANSWER_OK}, "3", 3, true, notWhole, 2, badEntry},
        {"exit declined", partly, {ANSWER_OK, ANSWER_CANCEL}, "0", 1, false, notWhole, 2, badEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::create_directories(target);
        frontEnd.boxes.clear();
        frontEnd.answers = c.answers;
        kernel::setEnvironment("CODE", c.exitCode);
        offer('5', "Damaged", c.package);
        EXPECT_EQ(run(), c.result);
        const std::string archive = target + "/UPD0000.ZIP";
        EXPECT_EQ(frontEnd.boxes.at(0).text, kernel::format("\"%s\" did not unzip correctly (rc = %d).Do you wish to "
                                                            "continue the installation?",
                                                            archive, c.rc));
        // The box keeps its words; the reason is on the unpack dialog's status line and in the log.
        EXPECT_THAT(frontEnd.statuses, Contains(HasSubstr(c.why)));
        EXPECT_THAT(log(), HasSubstr(c.why + "\nWARNING: \"" + archive + "\" did not unzip correctly"));
        EXPECT_TRUE(fs::exists(archive));
        EXPECT_EQ(fs::exists(target + "/exit ran"), c.exitRan);
        EXPECT_THAT(frontEnd.boxes.back().text, HasSubstr(c.closing));
        EXPECT_THAT(frontEnd.boxTexts(), Not(Contains(INSTALLED)));
        EXPECT_THAT(log(), HasSubstr(kernel::format("UPDATE terminating, rc = %d.", c.result)));
    }
}

// A package that does not fit in the target's free space, or that unpacks to more than it declares, goes no further:
// the error says why, and the package is kept.
TEST_F(Retriever, RefusesAPackageThatDoesNotFitOrUnpacksToMoreThanItSays) {
    std::string bomb = zipOf({{"big.txt", std::string(200'000, 'x')}});
    support::declareFirstSize(bomb, 1000);
    const std::string large =
        zipOf({{"a.txt", std::string(3000, 'a')}, {"UPDINST.CMD", "touch \"$TARGET_PATH/ran\"\n"}});
    const struct {
        const char* what;
        std::string package;
        uint64_t free;
        std::string why;
    } cases[] = {
        {"no room", large, 3024,
         "The archive unpacks to 3025 bytes, but \"" + fs::canonical(target).string() + "\" has only 3024 bytes free."},
        {"too large", bomb, UINT64_MAX,
         "The archive entry \"big.txt\" unpacks to more than the 1000 bytes that the archive declares for it: the "
         "archive is damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::create_directories(target);
        frontEnd.boxes.clear();
        unzip::UnzipFreeSpaceQuery([&](const std::string&) { return std::optional<uint64_t>(c.free); });
        offer('5', "Big", c.package);
        EXPECT_EQ(run(), RESULT_FAILED);
        unzip::UnzipFreeSpaceQuery({});
        const std::string archive = target + "/UPD0000.ZIP";
        EXPECT_THAT(targetFiles(), ElementsAre("UPD0000.ZIP"));
        ASSERT_EQ(frontEnd.boxes.size(), 2u);
        EXPECT_EQ(frontEnd.boxes[0].caption, "ERROR");
        EXPECT_EQ(frontEnd.boxes[0].text, c.why);
        EXPECT_EQ(frontEnd.boxes[1].text, "The package was retrieved to \"" + archive +
                                              "\", but it could not be unpacked.  You may wish to delete this file.");
        EXPECT_THAT(log(), HasSubstr("ERROR: " + c.why));
    }
}

TEST_F(Retriever, StopsUnpackingWhenTheUserCancelsAWarning) {
    offer('5', "Hostile", support::zipArchive({{"../escaped", "bad"}, {"fine.txt", "fine"}}));
    frontEnd.answers = {ANSWER_CANCEL};
    EXPECT_EQ(run(), 999);
    EXPECT_FALSE(fs::exists(folder + "/escaped"));
    EXPECT_TRUE(fs::exists(target + "/UPD0000.ZIP"));
}

// --- The run as a whole

TEST_F(Retriever, EndsEarlyOnBadSetUps) {
    putFile(folder + "/file", "");
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
        int result;
    } cases[] = {
        {{"-p", "7"}, {"You must specify a host to connect to.", std::string(NOTHING_RETRIEVED)}, -1},
        {{"-h", "x", "-H", "y"}, {std::string(USAGE)}, -1},
        {{"-h"}, {std::string(USAGE)}, -1},
        {{"-h", "x", "-lx"}, {std::string(USAGE)}, -1},
        {{"-h", "x", "/p", "0"}, {std::string(USAGE)}, -1},
        {{"-h", "127.0.0.1", "-t", target, "-l", folder + "/file"},
         {"The path \"" + folder + "/file\" exists and is not a directory.", std::string(NOTHING_RETRIEVED)},
         -1},
        // Only the lock directory itself is made, not its parents.
        {{"-h", "127.0.0.1", "-t", target, "-l", folder + "/none/L"},
         {"Unable to create directory, rc = 3.", std::string(NOTHING_RETRIEVED)},
         -1},
        {{"-h", "127.0.0.1", "-p", std::to_string(support::closedPort()), "-t", target, "-l", folder + "/L"},
         {"Unable to connect to \"127.0.0.1\", errno = 10061.", std::string(NOTHING_RETRIEVED)},
         -1},
    };
    for (const auto& c : cases) {
        frontEnd.boxes.clear();
        updater.emplace(frontEnd);
        EXPECT_EQ(updater->UpdateMain(c.arguments), c.result) << c.arguments.back();
        EXPECT_EQ(frontEnd.boxTexts(), c.boxes) << c.arguments.back();
    }
}

TEST_F(Retriever, ReadsOptionsWithEitherMarkAndStopsAtTheFirstOtherWord) {
    Options options;
    ASSERT_TRUE(ParseOptions(
        std::vector<std::string>{"/h", "host", "-s", "/pk", "/p", "7077", "-l1:u.log", "-t", "T", "word", "-H"},
        options));
    EXPECT_EQ(options.host, "host");
    EXPECT_EQ(options.selector, "/pk");
    EXPECT_EQ(options.port, 7077);
    EXPECT_EQ(options.logFile, "u.log");
    EXPECT_EQ(options.targetPath, "T");
}

TEST_F(Retriever, WritesTheLogHeader) {
    EXPECT_EQ(run({"-s", "/none"}), -1);
    EXPECT_THAT(log(), testing::StartsWith("========== UPDATE v0.1 ==========\nCommand line:\n\t-h\n\t127.0.0.1\n"));
    EXPECT_THAT(log(), HasSubstr("\t-l1:" + logFile + "\n\t-s\n\t/none\n\n  lock path = "));
}

TEST_F(Retriever, FindsTheTargetBesideSlipwaitOrAsksForIt) {
    Updater& retriever = fresh();
    EXPECT_EQ(retriever.FindTargetBySlipwait(), "");
    putFile("C:\\TCPIP\\BIN\\SLIPWAIT.EXE", "");
    EXPECT_EQ(retriever.FindTargetBySlipwait(), "C:\\TCPIP");
    fs::remove(*kernel::hostPath("C:\\TCPIP\\BIN\\SLIPWAIT.EXE"));

    const std::vector<std::string> arguments = {"-h", "127.0.0.1", "-p", std::to_string(peer.port()), "-s", "/pk"};
    updater.emplace(frontEnd);
    EXPECT_EQ(updater->UpdateMain(arguments), -1);
    EXPECT_EQ(frontEnd.targetQuestions, 1);
    EXPECT_THAT(frontEnd.boxTexts(), ElementsAre(NOTHING_RETRIEVED));
    EXPECT_TRUE(kernel::directoryExists("C:\\LANLK"));
}

TEST(TargetPaths, NeedADriveOrAHostRoot) {
    for (const std::string_view valid : {"C:\\TCPIP", "d:x", "ab\\c", "/opt/x", "/"})
        EXPECT_TRUE(IsValidPath(valid)) << valid;
    for (const std::string_view invalid : {"", "ab", "abc", "tcpip\\x"}) EXPECT_FALSE(IsValidPath(invalid)) << invalid;
}

}  // namespace
}  // namespace update
