#include "platform/print/print.h"

#include <gmock/gmock.h>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/window/testing.h"
#include "tests/support/scratch_drive.h"

namespace print {
namespace {

void printPages(const std::vector<std::string>& pages, bool finish) {
    auto job = Job::open(PDF_QUEUE, {.outputFile = "C:\\TMP\\out.pdf"});
    ASSERT_TRUE(job->startDocument("Title"));
    EXPECT_EQ(job->pageSize().width, 8 * TWIPS_PER_INCH);
    job->presentationSpace().setFont(gfx::Font({.size = 240}));
    for (const auto& text : pages) {
        job->presentationSpace().drawText({TWIPS_PER_INCH, TWIPS_PER_INCH}, text);
        job->newFrame();
    }
    EXPECT_TRUE(!finish || job->endDocument());
}

TEST(Print, WritesEachPageOnceAndNoBlankLastOneFromAnotherThread) {
    ui::testing::start();
    kernel::Thread([](const std::stop_token&) { printPages({"first", "second"}, true); }).join();
    kernel::Process::start("pdftotext", {*kernel::hostPath("C:\\TMP\\out.pdf")})->wait();
    EXPECT_EQ(support::fileContent("C:\\TMP\\out.txt"), "first\n\n\fsecond\n\n\f");
}

TEST(Print, AnAbandonedJobLeavesTheOldFileAlone) {
    ui::testing::start();
    support::putFile("C:\\TMP\\out.pdf", "old");
    printPages({"first"}, false);
    EXPECT_EQ(support::fileContent("C:\\TMP\\out.pdf"), "old");
    EXPECT_EQ(kernel::findFiles("C:\\TMP\\*")->size(), 1u);
}

// A document printed to "PDF" without a file name goes to a new file in the current directory, and the user is told
// which; a named file needs no such word.
TEST(Print, APdfWithoutANameIsWrittenToTheCurrentDirectoryAndNamedInABox) {
    ui::testing::start();
    const ui::testing::User user;
    ASSERT_TRUE(kernel::setCurrentDirectory(support::scratchDirectory()));
    auto job = Job::open(PDF_QUEUE, {});
    ASSERT_TRUE(job->startDocument("Title"));
    job->presentationSpace().drawText({TWIPS_PER_INCH, TWIPS_PER_INCH}, "unnamed");
    ASSERT_TRUE(job->endDocument());
    const auto written = kernel::findFiles(support::scratchDirectory() + "/print-*.pdf").valueOr({});
    ASSERT_EQ(written.size(), 1u);
    const std::string path = support::scratchDirectory() + "/" + written[0].name;
    EXPECT_THAT(support::fileContent(path), testing::StartsWith("%PDF"));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "The document was printed to the file " + path + ".");
    printPages({"named"}, true);
    EXPECT_EQ(user.boxes.size(), 1u);
}

TEST(Print, AFileThatCannotBeWrittenIsToldFromAJobThatDidNotStart) {
    ui::testing::start();
    auto job = Job::open(PDF_QUEUE, {.outputFile = "C:\\TMP\\missing\\out.pdf"});
    EXPECT_FALSE(job->startDocument("Title"));
    EXPECT_EQ(job->trouble(), Trouble::FileNotWritten);
    EXPECT_EQ(job->outputFile(), "C:\\TMP\\missing\\out.pdf");

    job = Job::open(PDF_QUEUE, {.outputFile = "C:\\TMP\\out.pdf"});
    EXPECT_FALSE(job->endDocument());
    EXPECT_EQ(job->trouble(), Trouble::NotStarted);
}

}  // namespace
}  // namespace print
