#include <gmock/gmock.h>

#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "tests/support/scratch_drive.h"

namespace {

struct Hollmark : testing::Test {
    void SetUp() override {
        kernel::setCurrentDirectory(support::scratchDirectory());
        support::putFile("./a b.txt", "content");
    }
    static int run(const std::vector<std::string>& arguments, const kernel::StartOptions& options = {}) {
        return kernel::Process::start("HOLLMARK.EXE", arguments, options)->wait();
    }
};

TEST_F(Hollmark, PassesTheFileWholeAndReturnsTheViewersCode) {
    EXPECT_EQ(run({"sh", "-c", R"(printf '[%s]' "$@" > seen; exit 3)", "viewer", "a b.txt", "#", "a b.txt", ""}), 3);
    EXPECT_EQ(support::fileContent("seen"), "[a b.txt]");
    EXPECT_FALSE(kernel::fileExists("a b.txt"));
}

TEST_F(Hollmark, KeepsTheFileForAViewerThatForksAndReturns) {
    EXPECT_EQ(run({"sh", "-c", "(sleep 0.3; cp 'a b.txt' seen) &", "#", "a b.txt"}), 0);
    EXPECT_EQ(support::fileContent("seen"), "content");
}

TEST_F(Hollmark, DeletesTheFileWhenTheViewerIsMissingButNotWithoutTheMark) {
    EXPECT_EQ(run({"true", "a b.txt"}), 0);
    EXPECT_TRUE(kernel::fileExists("a b.txt"));
    EXPECT_EQ(run({"no-such-viewer", "a b.txt", "#", "a b.txt"}), 2);
    EXPECT_FALSE(kernel::fileExists("a b.txt"));
}

// A display that seems to be there, but on which the window system cannot start.
TEST_F(Hollmark, DeletesTheFileWhenTheWindowSystemCannotStart) {
    const kernel::StartOptions broken{.environment = {{"QT_QPA_PLATFORM", "no-such-platform"}}, .discardOutput = true};
    EXPECT_EQ(run({"sh", "-c", "touch seen", "#", "a b.txt"}, broken), 1);
    EXPECT_FALSE(kernel::fileExists("a b.txt"));
    EXPECT_FALSE(kernel::fileExists("seen"));
}

}  // namespace
