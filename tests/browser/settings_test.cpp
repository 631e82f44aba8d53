#include <gtest/gtest.h>

#include <filesystem>

#include "browser/config/command_line.h"
#include "browser/config/settings_file.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/profile/profile.h"
#include "render/device/font_choice.h"
#include "tests/access/recorder.h"
#include "tests/support/scratch_drive.h"

namespace browser {
namespace {

using Texts = std::vector<std::string>;

constexpr ScreenSize SCREEN{1024, 768};
constexpr std::string_view INI = "C:\\TCPIP\\ETC\\vantrel.ini";

StartupSettings startWith(std::string_view ini) {
    support::putFile(INI, ini);
    return ReadSettings("", SCREEN);
}

std::string programFor(const IniContents& contents, std::string_view type) {
    return contents.viewerTable.rows().at(contents.viewerTable.FindViewerByType(type).value()).program;
}

TEST(Settings, FirstRunWarnsAndTheSavedFileReadsBackQuietly) {
    const StartupSettings first = ReadSettings("", SCREEN);
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_TRUE(first.warnings[0].starts_with("Could not open INI file 'C:\\TCPIP\\ETC\\vantrel.ini'- default"));

    ASSERT_EQ(SaveSettings("", first.contents), std::nullopt);
    const std::string text = support::fileContent(INI);
    EXPECT_TRUE(
        text.starts_with("; Vantrel INI file\n; (edit this file with care)\n\n"
                         "[screen]\nxleft=51\nybottom=23\nwidth=686\nheight=721\n"))
        << text;
    EXPECT_TRUE(kernel::contains(text, "\n\n[cache]\nCacheOn=Yes\nCacheMem=Yes\ncachedocs=16\ncacheimages=32\n\n"));
    EXPECT_TRUE(text.ends_with("\n\n[quicklist]\n\n"));

    const StartupSettings second = ReadSettings("", SCREEN);
    EXPECT_EQ(second.warnings, Texts{});
    EXPECT_EQ(WriteIniFile(second.contents), text);
}

TEST(Settings, LinesAreReadByTheKindOfTheirKey) {
    const std::pair<std::string, std::string> readAndWritten[] = {
        {"showurl = yes", "ShowURL=Yes"},
        {"CACHEON=true", "CacheOn=No"},
        {"textcolor = Navy", "textcolor=white"},
        {"backcolor=DarkCyan", "backcolor=darkcyan"},
        {"fontsize=Extra Large", "fontsize=Extra Large"},
        {"fontfamily=Times Roman", "fontfamily=Times Roman"},
        {"fontfamily=courier\nfontsize=vast", "fontfamily=Courier\nfontsize=Extra Large"},
        {"fontfamily=Arial\nfontsize=Default", "fontfamily=Helvetica\nfontsize=Normal"},
        {"Proxy=http://p:8/ more", "Proxy=http://p:8/"},
        {"HomePage=", "HomePage=http://www.corvane.example/"},
        {"viewer=postscript , show -q", "viewer=postscript, show -q"},
        {"quick=Title, http://a/", "quicklist= Title\nhttp://a/"},
        {"xleft=2000\nwidth=800", "xleft=0\nybottom=23\nwidth=800"},
        {"width=2147483647\nheight=-1", "xleft=0\nybottom=23\nwidth=1024\nheight=180"},
    };
    for (const auto& [read, written] : readAndWritten) {
        const StartupSettings startup = startWith(read + "\r\n");
        EXPECT_EQ(startup.warnings, Texts{}) << read;
        EXPECT_TRUE(kernel::contains(WriteIniFile(startup.contents), '\n' + written + '\n')) << read;
    }
}

// The reader applies the choice, so that the first page is drawn in it; a new file names the size that it draws.
TEST(Settings, TheFontChoiceIsAppliedAtStartAndNamedInTheSavedFile) {
    startWith("fontfamily=Courier\nfontsize=Large\n");
    EXPECT_EQ(render::fontSettings().family().choice, render::FontChoice::Courier);
    EXPECT_EQ(render::fontSettings().scale().choice, render::FontChoice::Large);

    ASSERT_TRUE(kernel::removeFile(INI));
    const StartupSettings fresh = ReadSettings("", SCREEN);
    EXPECT_EQ(render::fontSettings().family().choice, render::FontChoice::Helvetica);
    EXPECT_EQ(render::fontSettings().scale().choice, render::FontChoice::Normal);
    EXPECT_TRUE(kernel::contains(WriteIniFile(fresh.contents), "\nfontfamily=Helvetica\nfontsize=Normal\n"));
}

TEST(Settings, BadLinesAreReportedAndLoseNothingAfterThem) {
    const StartupSettings startup = startWith(
        "; comment\n width=400\ncachedocs=many\nviewer=gif\ncolour=red\nHomePage=www.example.com\n"
        "quicklist= One, two\n\nhttp://a/\nquicklist= Last\n");
    const std::string noUrl =
        "INI file error: 'quicklist =' tag requires URL on next input line - (line 10) quicklist= Last\n";
    ASSERT_EQ(startup.warnings.size(), 6u);
    EXPECT_EQ(Texts(startup.warnings.begin(), startup.warnings.end() - 1),
              (Texts{"INI file error: expecting valid section marker or tag - (line 2)  width=400\n",
                     "INI file error: numerical value expected - (line 3) cachedocs=many\n",
                     "INI file error: 2 comma-delimited string values expected - (line 4) viewer=gif\n",
                     "INI file error: unknown data tag ignored - (line 5) colour=red\n", noUrl}));
    EXPECT_TRUE(startup.warnings.back().starts_with("Home Document URL 'www.example.com' is not"));
    EXPECT_EQ(startup.contents.settings.HomePage, "");
    EXPECT_EQ(startup.contents.settings.cachedocs, 16);
    EXPECT_EQ(startup.contents.quickList, (std::vector<Favourite>{{"One, two", "http://a/"}}));
}

TEST(Settings, APageCannotAddLinesToTheFile) {
    IniContents contents;
    contents.quickList = {{"T\nviewer=tar, evil", "http://a/\r\nviewer=tar, evil"}, {" ", "http://b/"}};
    const StartupSettings startup = startWith(WriteIniFile(contents));
    EXPECT_EQ(startup.warnings, Texts{});
    EXPECT_EQ(programFor(startup.contents, "application/x-tar"), "");
    EXPECT_EQ(startup.contents.quickList.size(), 2u);
}

TEST(Settings, TheDrivesEtcFolderIsMadeAgainWhenItHasGone) {
    std::filesystem::remove_all(*kernel::hostPath("C:\\TCPIP\\ETC"));
    EXPECT_EQ(SaveSettings("", {}), std::nullopt);
    EXPECT_TRUE(kernel::fileExists(INI));
}

TEST(Settings, AFailedSaveWarnsAndKeepsTheOldFile) {
    support::putFile(INI, "width=600\n");
    ASSERT_TRUE(kernel::setReadOnly(INI, true));
    EXPECT_EQ(SaveSettings(INI, {}),
              "Failed to write INI file 'C:\\TCPIP\\ETC\\vantrel.ini'- settings will not be saved.");
    EXPECT_EQ(support::fileContent(INI), "width=600\n");
}

TEST(Settings, TheActiveConnectionGivesDefaults) {
    const profile::Profile connections(EtcPath("tcppelorin.ini"));
    for (const char* name : {"Default", "Work"}) {
        ASSERT_TRUE(connections.setText(name, "LOGIN_ID", "ann"));
        ASSERT_TRUE(connections.setText(name, "DOMAIN_NAME", "login.example"));
        ASSERT_TRUE(connections.setText(name, "REPLY_DOMAIN", "reply.example"));
        ASSERT_TRUE(connections.setText(name, "DEFAULT_WWW", "http://start/"));
    }
    ASSERT_TRUE(connections.setText("CONNECTION", "CURRENT_CONNECTION", "Default"));
    EXPECT_EQ(defaultSettings(SCREEN).Email, "");
    EXPECT_FALSE(defaultSettings(SCREEN).AutoLoad);

    ASSERT_TRUE(connections.setText("CONNECTION", "CURRENT_CONNECTION", "Work"));
    const IniSettings settings = startWith("Email=\n").contents.settings;
    EXPECT_EQ(settings.Email, "ann@reply.example");
    EXPECT_EQ(settings.HomePage, "http://start/");
    EXPECT_TRUE(settings.AutoLoad);
}

TEST(Settings, EtcPathFollowsTheEnvironment) {
    kernel::setEnvironment("ETC", "d:\\tcp\\etc;");
    EXPECT_EQ(EtcPath("vantrel.ini"), "d:\\tcp\\etc\\vantrel.ini");
    kernel::setEnvironment("ETC", std::nullopt);
    EXPECT_EQ(EtcPath("vantrel.ini"), "C:\\TCPIP\\ETC\\vantrel.ini") << "the drive's CONFIG.SYS sets ETC";
    support::putFile("C:\\CONFIG.SYS", "");
    EXPECT_EQ(EtcPath("vantrel.ini"), "c:\\etc\\vantrel.ini");
}

TEST(Settings, FileAddressesEscapeWhatWouldEndThePath) {
    EXPECT_EQ(DropFileAddress("C:\\TMP\\webmap.htm"), "file:///C:\\TMP\\webmap.htm");
    EXPECT_EQ(DropFileAddress("/tmp/50%#1.htm"), "file:///tmp/50%25%231.htm");
}

TEST(TypeFiles, MailcapOverridesRowsAndAddsTypes) {
    support::putFile("C:\\mailcap", "#a/b; no\r\nimage/gif;\tmyview %s -x\r\n\r\nimage/tiff no\r\nx/new ; shownew\r\n");
    const StartupSettings startup = startWith("mailcap=C:\\mailcap\nextmap=C:\\none\nviewer=gif, old\nviewer=z, no\n");
    EXPECT_EQ(startup.warnings, Texts{"Could not open EXTENSION MAP file 'C:\\none'."});
    EXPECT_TRUE(kernel::contains(WriteIniFile(startup.contents), "\nviewer=gif, myview \n"));
    EXPECT_EQ(programFor(startup.contents, "image/tiff"), programFor({}, "image/tiff"));
    ASSERT_EQ(startup.extraViewers.size(), 1u);
    EXPECT_EQ(startup.extraViewers[0].mimeType, "x/new");
    EXPECT_EQ(startup.extraViewers[0].command, "shownew");
}

TEST(TypeFiles, ExtensionMapKeepsWithinItsLimits) {
    const std::string crowded = "x/many " + std::string(31, 'x') + " a b c d e f g h i j k l m n o p q";
    support::putFile("C:\\extmap", "image/jpeg    jpg jpeg\tjpe\r\nx/alone\n# a b\n" + crowded);
    const auto suffixes = startWith("extmap=C:\\extmap\n").extraSuffixes;
    ASSERT_EQ(suffixes.size(), 2u);
    EXPECT_EQ(suffixes[0].mimeType, "image/jpeg");
    EXPECT_EQ(suffixes[0].extensions, (Texts{"jpg", "jpeg", "jpe"}));
    EXPECT_EQ(kernel::join(suffixes[1].extensions, ""), "abcdefghijklmnop");
}

using ExtensionMap = www::Recorder;

TEST_F(ExtensionMap, GivesItsTypeToTheFilesThatALoadReads) {
    support::putFile("C:\\extmap", "text/plain foo  bar\n");
    RegisterExtMap(startWith("extmap=C:\\extmap\n").extraSuffixes);
    for (const char* name : {"x.foo", "y.BAR"}) {
        const std::string path = support::scratchDirectory() + "/" + name;
        support::putFile(path, "<b>x");
        EXPECT_EQ(load("file:///" + path), www::MSG_NONE);
        EXPECT_EQ(page, "[1]file:///" + path + "[2][20]<b>x[21]");
    }
}

TEST(CommandLine, TakesOptionsAndIgnoresOneThatLacksItsValue) {
    const CommandLine line = ParseCmdLine(Texts{"-", "-I", "my.ini", "http://a/", "-t", "99", "-q", "-l"});
    EXPECT_EQ(line.settingsPath, "my.ini");
    EXPECT_EQ(line.startAddress, "http://a/");
    EXPECT_EQ(line.imageWorkerCount, 8);
    EXPECT_FALSE(line.confirmExit);
    EXPECT_EQ(line.logPath, "");
}

}  // namespace
}  // namespace browser
