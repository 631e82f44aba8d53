#include <gtest/gtest.h>

#include "access/core/alerts.h"
#include "access/protocol/wais_source.h"
#include "platform/kernel/text.h"
#include "tests/access/recorder.h"
#include "tests/support/scratch_drive.h"

namespace www {
namespace {

using WaisSource = Recorder;

const std::string BOOKS =
    "(:source\n :version  3\n :ip-name \"host\"\n :tcp-port 210\n :database-name \"books.src\"\n"
    " :maintainer \"someone\"\n :description \"All books.\"\n :cost (0.00 free) :odd x )\n :ip-name \"late\"";

std::string sourceFile(const std::string& content, const std::string& name = "books.src") {
    std::string path = support::scratchDirectory() + "/" + name;
    support::putFile(path, content);
    return "file://" + path;
}

TEST_F(WaisSource, DescribesTheDatabaseWithTwoLinks) {
    EXPECT_EQ(load(sourceFile(BOOKS)), MSG_NONE);
    EXPECT_EQ(page,
              "<TITLE>books WAIS source file</TITLE><H1>books description</H1><DL><DT>Access links<DD>"
              "<A HREF=wais://host:210/books.src>Direct access</A> or "
              "<A HREF=http://wais-gateway.invalid:8001/host:210/books.src>through Kestrin gateway</A>"
              "<DT>Maintainer<DD>someone<DT>Host<DD>host</DL><PRE>All books.</PRE>");
}

TEST_F(WaisSource, ReadsEachKindOfValue) {
    const std::pair<std::string, std::string> cases[] = {
        {"(:ip-name \"h\" :database-name \"Books.SRC\")", "<TITLE>Books WAIS source file</TITLE>"},
        {"(:ip-name \"h\" :database-name \"d\")", "HREF=wais://h:210/d>"},
        {"(:ip-name \"a\\\"b\" :database-name \"d b\")", "HREF=wais://a\"b:210/d%20b>"},
        {"(:database-name \"d\")", "<DD>ip-name NOT GIVEN in source file; database-name: d; <DT>Host<DD></DL>"},
        {"no list at all", "<DL><DT>Access links<DD>ip-name NOT GIVEN in source file; database-name NOT GIVEN"},
        {"(:source :version 3 :database-name \".src\")", "<TITLE>.src WAIS source file</TITLE>"},
        {"(:database-name \"unfinished", "database-name NOT GIVEN"},
    };
    for (const auto& [source, wanted] : cases) {
        EXPECT_EQ(load(sourceFile(source)), MSG_NONE);
        EXPECT_TRUE(kernel::contains(page, wanted)) << source << "\n" << page;
    }
}

TEST_F(WaisSource, KeepsTheFirstTenThousandCharactersOfAValue) {
    EXPECT_EQ(load(sourceFile("(:description \"" + std::string(12'000, 'x') + "\")")), MSG_NONE);
    EXPECT_TRUE(kernel::contains(page, "<PRE>" + std::string(10'000, 'x') + "</PRE>"));
}

TEST_F(WaisSource, TracesAnUnknownKeywordOnlyWhileTracing) {
    EXPECT_EQ(load(sourceFile(BOOKS)), MSG_NONE);
    traceSwitch = true;
    EXPECT_EQ(load(sourceFile(BOOKS)), MSG_NONE);
    traceSwitch = false;
    const std::string unknown = "HTWSRC: Unknown field `odd' in source file\n";
    EXPECT_EQ(log.find(unknown), log.rfind(unknown));
    EXPECT_TRUE(kernel::contains(log, unknown));
}

TEST(WaisSourceDigits, GiveZeroForAnythingButAHexadecimalDigit) {
    const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {'G', 0}, {'/', 0}};
    for (auto [digit, value] : cases) EXPECT_EQ(HTWSRC_hexValue(digit), value) << digit;
}

TEST_F(WaisSource, SavesTheFileUnchanged) {
    std::string copy = support::scratchDirectory() + "/copy.src";
    fileNames = {copy};
    EXPECT_EQ(load(sourceFile(BOOKS), [](HTRequest& r) { r.outputFormat = WWW_SAVE; }), MSG_NONE);
    EXPECT_EQ(support::fileContent(copy), BOOKS);
}

}  // namespace
}  // namespace www
