#include "browser/history/navigator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

#include "access/core/notices.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "tests/support/scratch_drive.h"

namespace browser {
namespace {

using Texts = std::vector<std::string>;

constexpr std::string_view PAGE_FILE = "C:\\TMP\\webmap.htm";

struct RecordingHost : NavigatorHost, www::Notices {
    RecordingHost() { www::setNotices(this); }

    // The history only compares anchors, so any distinct pointer serves.
    www::HTAnchor* anchorOf(const std::string& address) override {
        return reinterpret_cast<www::HTAnchor*>(&anchors[address]);
    }
    void load(render::LoadItem item) override { loads.push_back(item.address); }
    void loadMapPage(const Place& page) override { loads.push_back(page.address); }
    void quickListChanged() override { ++refreshes; }
    void saveSettings() override { ++saves; }
    void WarningBox(std::string_view text) override { warnings.emplace_back(text); }
    [[noreturn]] void FatalBox(std::string_view) override { std::abort(); }
    void StatusMessage(std::string_view) override {}
    void writeLogLine(std::string_view) override {}

    std::map<std::string, std::max_align_t> anchors;
    Texts loads;
    Texts warnings;
    int refreshes = 0;
    int saves = 0;
};

class Navigation : public testing::Test {
protected:
    void visit(const Texts& addresses) {
        for (const std::string& address : addresses) navigator.RecordVisitByAddress(address, "");
    }
    void finishLoad() { visit({host.loads.back()}); }

    // "(a(b*)c)": the menus as brackets, and a star at the current entry.
    static std::string outline(Navigator& of) {
        const std::string page = of.webMap().pageText(of.quickList());
        const std::regex part(R"re(<(/?)menu>|<a( name="here")? href="([^"]*)")re");
        std::string text;
        for (std::sregex_iterator at(page.begin(), page.end(), part), end; at != end; ++at) {
            const std::smatch& found = *at;
            if (found[3].matched) {
                text += found.str(3) + (found[2].matched ? "*" : "");
            } else {
                text += found.length(1) ? ')' : '(';
            }
        }
        return text;
    }

    RecordingHost host;
    Navigator navigator{host, {}};
    WebMap& map = navigator.webMap();
};

TEST_F(Navigation, LinksNestAndDirectEntriesStartBranches) {
    visit({"a", "b", "c"});
    for (int step = 0; step < 3; ++step) {
        navigator.WebMapBackward();
        finishLoad();
    }
    EXPECT_EQ(host.loads, (Texts{"b", "a"}));
    EXPECT_FALSE(map.canGoBackward());
    EXPECT_TRUE(map.canGoForward());

    visit({"d"});
    map.noteDirectEntry();
    visit({"e"});
    map.noteDirectEntry();
    visit({"c", "f", "a"});
    EXPECT_EQ(outline(navigator), "(a*(b(c(f))d)e)");
    navigator.WebMapForward();
    EXPECT_EQ(host.loads.back(), "b");
}

TEST_F(Navigation, AFailedStepBackRestoresThePosition) {
    visit({"a", "b"});
    navigator.WebMapBackward();
    map.recordFailure(/*partlyShown=*/false);
    visit({"c"});
    EXPECT_EQ(outline(navigator), "(a(b(c*)))");
}

TEST_F(Navigation, TheMapPageTogglesAndIsNeverRecorded) {
    navigator.ShowWebMap();
    finishLoad();
    navigator.ShowWebMap();
    EXPECT_EQ(host.loads, Texts{"file:///C:\\TMP\\webmap.htm#here"});

    visit({"a"});
    navigator.RecordVisitByAddress("b", "Web Map");
    navigator.ShowWebMap();
    finishLoad();
    EXPECT_TRUE(map.isPageShown());
    navigator.AddToQuickList();
    EXPECT_EQ(host.saves, 0);

    navigator.ShowWebMap();
    finishLoad();
    EXPECT_FALSE(map.isPageShown());
    EXPECT_EQ(outline(navigator), "(a(b*))");
}

// A title is text, converted for the page; an address already holds the bytes of a link.
TEST_F(Navigation, ThePageEscapesAndMarksButTheSnapshotDoesNotMark) {
    navigator.RecordVisitByAddress("http://a/\"x\xE9", "<img> & \x82\xB0");
    navigator.AddToQuickList();
    navigator.ShowWebMap();
    EXPECT_TRUE(
        kernel::contains(support::fileContent(PAGE_FILE),
                         "<menu><li>\n<img align=middle internal=red_bullet>\n"
                         "<a name=\"here\" href=\"http://a/%22x\xE9\">\n<b>&lt;img&gt; &amp; \xE9\xAD</b>\n</a>\n"
                         "<img align=middle internal=left_arrow>\n\n</menu>\n"));

    navigator.SaveWebMapSnapshot("C:\\map.htm");
    const std::string snapshot = support::fileContent("C:\\map.htm");
    EXPECT_TRUE(snapshot.starts_with("<HTML>\n<TITLE>Saved WebMap SnapShot</TITLE>\n"));
    EXPECT_TRUE(kernel::contains(snapshot, "internal=internal-gopher-menu>\n<a href=\"http://a/%22x\xE9\">\n&lt;img"));
}

TEST_F(Navigation, UnwritableFilesWarnAndLoadNothing) {
    // A file stands where the folders would be made.
    support::putFile("C:\\none", "");
    kernel::setEnvironment("TMP", "C:\\none\\tmp");
    Navigator homeless(host, {});
    homeless.ShowWebMap();
    homeless.SaveWebMapSnapshot("C:\\none\\m.htm");
    EXPECT_EQ(host.warnings, (Texts{"Failed to create Map file - unable to display Map",
                                    "The file 'C:\\none\\m.htm' could not be opened to write the WebMap"}));
    EXPECT_EQ(host.loads, Texts{});

    // A temporary folder that has gone is made again.
    kernel::setEnvironment("TMP", "C:\\gone");
    Navigator moved(host, {});
    moved.ShowWebMap();
    EXPECT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(host.loads.size(), 1u);
}

TEST_F(Navigation, SavedFavouritesAreListedOnceAndStartBranches) {
    const Favourite saved[] = {{"A", "a"}, {"B", "b"}, {"Again", "a"}};
    Navigator restored(host, saved);
    EXPECT_EQ(restored.favourites(), (std::vector<Favourite>{{"A", "a"}, {"B", "b"}}));
    EXPECT_EQ(outline(restored), "(ab)");
    EXPECT_FALSE(restored.webMap().canGoForward());
    EXPECT_EQ(host.saves, 0);
}

TEST_F(Navigation, QuickListChangesRefreshAndSave) {
    navigator.AddToQuickList();
    navigator.LoadQuickListItem(0);
    for (char name = 'a'; name <= 'l'; ++name) {
        visit({std::string(1, name)});
        navigator.AddToQuickList();
        navigator.AddToQuickList();
    }
    EXPECT_EQ(host.saves, 12);
    EXPECT_EQ(navigator.quickList().menuEntries().back().title, "j");

    navigator.DeleteQuickListItem(2);
    navigator.renameQuickListItem(0, "");
    EXPECT_EQ(host.saves, 13);
    EXPECT_EQ(host.refreshes, 14);
    EXPECT_EQ(navigator.favourites().front().title, "(untitled)");
    EXPECT_FALSE(kernel::contains(map.snapshotText(), "(untitled)"));

    navigator.LoadQuickListItem(2);
    navigator.LoadQuickListItem(50);
    EXPECT_EQ(host.loads, (Texts{"d", "l"}));
}

}  // namespace
}  // namespace browser
