#include "platform/kernel/process.h"

#include <gmock/gmock.h>

#include <csignal>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/module.h"
#include "platform/kernel/named_event.h"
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
