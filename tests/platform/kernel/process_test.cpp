#include "platform/kernel/process.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/module.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/path.h"
#include "tests/support/sanitizers.h"
#include "tests/support/scratch_drive.h"

namespace kernel {
namespace {

using namespace std::chrono_literals;

void installScript(const std::string& name, const std::string& body) {
    support::putFile("C:\\TCPIP\\BIN\\" + name, "#!/bin/sh\n" + body + "\n");
    setExecutable("C:\\TCPIP\\BIN\\" + name);
}

TEST(Process, ArgumentsArriveUntouched) {
    installScript("echoer", R"(printf '[%s]' "$@" "$EXTRA"; exit 3)");
    auto output = File::open("C:\\out", OpenMode::Write);
    auto process =
        Process::start("ECHOER.EXE", {"a b", ";x", "$(y)"}, {.environment = {{"EXTRA", "e"}}, .output = &*output});
    EXPECT_EQ(process->wait(), 3);
    EXPECT_EQ(support::fileContent("C:\\out"), "[a b][;x][$(y)][e]");
}

TEST(Process, AWaitCanTimeOutAndASignalIsAFailure) {
    auto process = Process::start("sleep", {"100"});
    EXPECT_EQ(process->wait(10ms), std::nullopt);
    process->terminate();
    EXPECT_EQ(process->wait(), 128 + SIGTERM);
}

TEST(Process, WhatCannotRunSaysWhy) {
    support::putFile("C:\\TCPIP\\BIN\\marker.exe", "");
    EXPECT_EQ(searchPath("MARKER.EXE"), "C:\\TCPIP\\BIN\\MARKER.EXE");
    EXPECT_TRUE(Process::start("marker", {}).failedWith(Error::AccessDenied));
    EXPECT_TRUE(Process::start("no-such-program", {}).failedWith(Error::FileNotFound));
    EXPECT_TRUE(Module::load("NOSUCH").failedWith(Error::ModuleNotFound));
}

TEST(ExitList, RunsNewestFirstOnASignalThenRemovesTheFiles) {
    SKIP_FORKED_THREADS_UNDER_THREAD_CHECKER();
    support::putFile("C:\\draft", "");
    support::putFile("C:\\kept", "");
    auto endBySignal = [] {
        addExitRoutine([] { appendFile("C:\\log", "1"); });
        addExitRoutine([] { appendFile("C:\\log", fileExists("C:\\draft") ? "2" : "-"); });
        removeAtExit("C:\\draft");
        removeAtExit("C:\\kept");
        keepAtExit("C:\\kept");
        std::raise(SIGTERM);
        sleep(FOREVER);
    };
    EXPECT_EXIT(endBySignal(), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(support::fileContent("C:\\log"), "21");
    EXPECT_FALSE(fileExists("C:\\draft"));
    EXPECT_TRUE(fileExists("C:\\kept"));

    // A child made by fork after this process started watching must watch for itself.
    addExitRoutine([] {});
    support::putFile("C:\\draft", "");
    EXPECT_EXIT(endBySignal(), testing::KilledBySignal(SIGTERM), "");
    EXPECT_FALSE(fileExists("C:\\draft"));
}

// What a run killed outright leaves listed is removed at the next start; what a run that goes on lists, what was let go
// and a file that has since taken a listed name stay.
TEST(ExitList, TheNextStartRemovesWhatAKilledRunLeft) {
    SKIP_FORKED_THREADS_UNDER_THREAD_CHECKER();
    support::putFile("C:\\mine", "");
    removeAtExit("C:\\mine");
    support::putFile("C:\\TMP\\running", "");
    const std::string running = *hostPath("C:\\TMP\\running");
    struct stat status;
    ASSERT_EQ(::stat(running.c_str(), &status), 0);
    support::putFile(std::string("C:\\.leftovers\\") + program_invocation_short_name + ".1",
                     format("+ %lu %lu %s\n", static_cast<unsigned long>(status.st_dev),
                            static_cast<unsigned long>(status.st_ino), running.c_str()));

    auto killedWhileWriting = [] {
        auto draft = File::createDraft("C:\\TMP\\saved.zip");
        if (!draft || !draft->write("part")) std::_Exit(1);
        auto copy = File::createTemporary("C:\\TMP", "www", ".htm");
        removeAtExit(copy->path());
        auto handedOn = File::createTemporary("C:\\TMP", "www", ".gif");
        removeAtExit(handedOn->path());
        keepAtExit(handedOn->path());
        auto renamed = File::createTemporary("C:\\TMP", "www", ".jpg");
        removeIfAbandoned(renamed->path());
        ::unlink(hostPath(renamed->path())->c_str());
        support::putFile(renamed->path(), "another");
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(killedWhileWriting(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(findFiles("C:\\TMP\\*")->size(), 5u);
    EXPECT_EQ(removeLeftovers(), 2);
    std::vector<std::string> left;
    for (const FileInfo& file : *findFiles("C:\\TMP\\*"))
        left.push_back(file.name.substr(0, 3) + extensionOf(file.name));
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"run", "www.gif", "www.jpg"}));
    EXPECT_TRUE(fileExists("C:\\mine"));
    EXPECT_EQ(findFiles("C:\\.leftovers\\*")->size(), 2u);
}

// A run that is killed while it replaces a file, wherever in the replacement the kill lands, leaves no draft that the
// next start misses; it does not wait for the killed run to be reaped.
TEST(ExitList, TheNextStartFindsADraftWheneverTheKillCame) {
    constexpr int ROUNDS = 60;
    constexpr auto LONGEST_WAIT = 1500us;
    support::putFile("C:\\TMP\\settings.ini", "old");
    int missed = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (;;) replaceFile("C:\\TMP\\settings.ini", "new");
        }
        std::this_thread::sleep_for(LONGEST_WAIT * round / ROUNDS);
        ::kill(writer, SIGKILL);
        siginfo_t ended;
        ::waitid(P_PID, writer, &ended, WEXITED | WNOWAIT);
        removeLeftovers();
        ::waitpid(writer, nullptr, 0);
        if (findFiles("C:\\TMP\\.settings.ini.*")->size() != 0) ++missed;
        for (const FileInfo& draft : *findFiles("C:\\TMP\\.settings.ini.*")) removeFile("C:\\TMP\\" + draft.name);
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(findFiles("C:\\.leftovers\\*")->size(), 0u);
}

TEST(NamedEvent, IsSeenByOthersAndVanishesWithItsOwner) {
    constexpr auto NAME = "\\SEM32\\TEST\\Event";
    auto dieOwningIt = [=] {
        auto event = NamedEvent::create(NAME);
        event->post();
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(dieOwningIt(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(NamedEvent::query(NAME), std::nullopt);

    auto event = NamedEvent::create(NAME);
    EXPECT_EQ(NamedEvent::query(NAME), false);
    EXPECT_TRUE(NamedEvent::create(NAME).failedWith(Error::FileExists));
    event->post();
    EXPECT_EXIT(exitProcess(NamedEvent::query(NAME) == true ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kernel
