#include <gmock/gmock.h>

#include <thread>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/shell/desktop.h"
#include "tests/support/scratch_drive.h"

namespace {

using namespace shell;
using support::eventually;
using support::fileContent;

Result<Object> create(std::string_view title, std::string_view setup) {
    return createObject("WPProgram", title, setup, DESKTOP_ID, IfExists::Fail);
}

void putScript(const std::string& name, const std::string& body) {
    const std::string path = "C:/TCPIP/BIN/" + name;
    support::putFile(path, "#!/bin/sh\ncd '" + *kernel::hostPath("C:/TMP") + "'\n" + body + "\n");
    ASSERT_TRUE(kernel::setExecutable(path));
}

TEST(Shell, KeepsAnyTextAndTellsExistenceFromFailure) {
    const std::string title = "a\tb\r\n%41\x84";
    ASSERT_TRUE(create(title, "OTHER=1;objectid=<A>;PARAMETERS=x=1 y"));
    auto found = findObject("<A>");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->title(), title);
    EXPECT_EQ((*found)->record().program.parameters, "x=1 y");

    EXPECT_TRUE(create(title, "").failedWith(Failure::Exists));
    EXPECT_TRUE(create("B", "OBJECTID=<A>").failedWith(Failure::Exists));
    EXPECT_TRUE(applySetup(**create("C", ""), "OBJECTID=<A>").failedWith(Failure::Exists));
    EXPECT_TRUE(createObject("Unknown", "D", "", DESKTOP_ID, IfExists::Fail).failedWith(Failure::NoSuchClass));
    EXPECT_TRUE(applySetup(**found, "PROGRAM=NOWHERE.EXE;OPEN=DEFAULT").failedWith(Failure::CannotStart));
}

TEST(Shell, LosesNoObjectWhenManyAreCreatedAtOnce) {
    constexpr size_t WRITERS = 8;
    ASSERT_TRUE(create("first", ""));
    const size_t before = listObjects()->size();
    std::vector<std::jthread> writers;
    for (size_t i = 0; i < WRITERS; ++i) writers.emplace_back([i] { EXPECT_TRUE(create(std::to_string(i), "")); });
    writers.clear();
    EXPECT_EQ(listObjects()->size(), before + WRITERS);
}

TEST(Shell, RaisesARunningViewAndStartsAnotherOnlyAfterItsEnd) {
    putScript("xdotool", "echo \"$5\" > raised");
    putScript("client", "echo \"$1|$2\" >> started\nwhile [ -e hold ]; do sleep 0.02; done");
    support::putFile("C:/TMP/hold", "");
    auto object = create("A", "PROGRAM=CLIENT.EXE;PARAMETERS=$HOME  *;OPEN=DEFAULT");
    ASSERT_TRUE(object);
    EXPECT_TRUE((*object)->wpOpen(View::Default));
    EXPECT_TRUE(eventually([] { return fileContent("C:/TMP/raised") == "windowactivate\n"; }));
    EXPECT_TRUE(eventually([] { return fileContent("C:/TMP/started") == "$HOME|*\n"; }));

    ASSERT_TRUE(kernel::removeFile("C:/TMP/hold"));
    EXPECT_TRUE(eventually([&] {
        return (*object)->wpOpen(View::Default) && fileContent("C:/TMP/started").starts_with("$HOME|*\n$HOME|*\n");
    }));
}

TEST(Shell, RunsTextProgramsInTheTerminal) {
    putScript("client", "");
    putScript("terminal", "echo \"$1 ${2##*/} $3\" > started");
    kernel::setEnvironment("PELORIN_TERMINAL", "terminal -e");
    ASSERT_TRUE(create("A", "PROGRAM=client;PARAMETERS=h1;SESSION=WINDOW;OPEN=DEFAULT"));
    EXPECT_TRUE(eventually([] { return fileContent("C:/TMP/started") == "-e client h1\n"; }));
}

}  // namespace
