#include "render/viewer/viewer.h"

#include <gtest/gtest.h>

#include <thread>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "platform/window/frame.h"
#include "platform/window/testing.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/paint/painter.h"
#include "render/viewer/dialogs.h"
#include "tests/render/viewer_host_stub.h"

namespace render {
namespace {

namespace user = ui::testing;

// Plays the frame and the loader: pages come from strings, and load orders are only noted.
class ViewerWindow : public testing::Test, public ViewerHostStub {
protected:
    ViewerWindow() {
        user::start();
        frame = ui::createFrame({.size = {640, 480}}, ui::defaultProc);
        frame.show();
        viewer = CreateViewer(frame.client(), *this, *this);
        user::settle();
    }
    ~ViewerWindow() override { frame.destroy(); }

    DocPtr load(const std::string& address, std::string_view html) {
        www::HTRequest request;
        www::HTAnchor* anchor = www::HTAnchor_findAddress(address);
        request.anchor = anchor->parent;
        DocPtr doc = BeginDoc(anchor, address);
        if (anchor->asChild()) doc->setFragment(anchor->asChild()->tag);
        www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr))->write(html);
        EndDoc();
        viewer.post(WORKDONE, WorkDone::AllLoads);
        waitUntilIdle();
        return doc;
    }

    void waitUntilIdle() {
        user::settle();
        ASSERT_TRUE(user::waitUntil([&] { return !busy; }));
        user::settle();
    }

    // The order that the last action has led to, which then ends without a document.
    LoadItem order() {
        user::settle();
        viewer.post(WORKDONE, WorkDone::AllLoads);
        waitUntilIdle();
        return std::exchange(ordered, {});
    }

    ui::Window control(int index) const { return viewer.item(1001 + index); }
    int scrollY() const { return shownDoc()->lock()->layout.scroll.y; }

    ui::Frame frame;
    ui::Window viewer;
};

TEST_F(ViewerWindow, PaintsAPageAndFollowsItsLink) {
    load("http://h/d/a.html", "<title>T</title><a href=b.html>a link</a><h1>H</h1>");
    EXPECT_EQ(title, "T");
    EXPECT_EQ(user::screenshot(viewer).pel({5, 5}), gfx::CLR_PALEGRAY);
    user::clickAt(viewer, {30, viewer.size().height - 30});
    EXPECT_EQ(order().address, "http://h/d/b.html");
    load("http://h/d/c.html", "<base href=http://other/x/><a href=b.html#part>a link</a>");
    user::clickAt(viewer, {30, viewer.size().height - 30});
    LoadItem followed = order();
    EXPECT_EQ(followed.address, "http://other/x/b.html#part");
    EXPECT_EQ(www::HTAnchor_address(followed.anchor), "http://other/x/b.html#part");
}

TEST_F(ViewerWindow, SubmitsAndResetsAForm) {
    load("http://h/f",
         "<base href=http://other/x/><form method=post action=p><input name=a size=5><input type=checkbox name=c>"
         "<input type=hidden name=h value=\xE9><select name=s><option value=1>x<option value=2 selected>x"
         "<option value=3>x</select><input type=submit name=go value=Go><input type=reset></form>");
    user::type(control(0), "a b");
    user::click(control(1));
    user::click(control(3));
    const LoadItem item = order();
    EXPECT_EQ(item.address, "http://other/x/p");
    EXPECT_EQ(item.data, "a=a+b&c=on&h=%E9&s=2&go=Go");
    user::click(control(4));
    user::click(control(3));
    EXPECT_EQ(order().data, "a=&h=%E9&s=2&go=Go");
}

TEST_F(ViewerWindow, FormStateSurvivesAResizeAndRadioGroupsStayInTheirForm) {
    load("http://h/r?old",
         "<form><input type=radio name=r value=1 checked></form><form><textarea name=t></textarea>"
         "<input type=radio name=r value=2 checked><input type=radio name=r value=3><input type=submit>"
         "<input name=d disabled></form>");
    user::type(control(1), "kept");
    frame.resize({800, 480});
    user::settle();
    viewer.post(RESIZEVIEW);
    waitUntilIdle();
    user::click(control(3));
    user::click(control(4));
    EXPECT_EQ(order().address, "http://h/r?t=kept&r=3&d=");
    EXPECT_TRUE(ui::Button(control(0)).isChecked());
    EXPECT_FALSE(control(5).isEnabled());
}

TEST_F(ViewerWindow, ALayoutSurvivesAResizeOfUpToFivePercent) {
    const auto showWidth = [&](int width) {
        frame.resize({frame.size().width + width - viewer.size().width, 480});
        user::settle();
        viewer.post(RESIZEVIEW);
        waitUntilIdle();
        EXPECT_EQ(viewer.size().width, width);
    };
    showWidth(1000);
    load("http://h/", "<p>Some text");
    const struct {
        int width;
        bool laidOutAgain;
    } steps[]{{1059, false}, {1000, false}, {941, false}, {940, true}, {1000, true}};
    for (const auto [width, laidOutAgain] : steps) {
        const int before = formatPasses;
        showWidth(width);
        EXPECT_EQ(formatPasses > before, laidOutAgain) << width;
    }
}

TEST_F(ViewerWindow, ScrollsByKeysAndToLabels) {
    std::string page;
    for (int line = 0; line < 700; ++line) page += line == 350 ? "<p><a name=here></a>marked" : "<p>line";
    const DocPtr doc = load("http://h/long#here", page + "<p><a name=end>last</a>");
    const int view = viewer.size().height;
    const auto content = [&] { return doc->lock(); };
    // Past 8192 pels of range the scroll bar counts in steps of two.
    ASSERT_EQ((content()->layout.height - view) / 8192, 2);
    const Comp marked = content()->layout.bandes[350].comps[0];
    EXPECT_EQ(content()->layout.textOf(marked), "marked");
    EXPECT_EQ(scrollY(), marked.bottom - marked.height);

    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_HOME));
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_PAGEDOWN));
    EXPECT_EQ(scrollY(), (view / 2 + 1) * 95 / 100 * 2);
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_END));
    const Bande last = content()->layout.bandes.back();
    EXPECT_GE(last.top, scrollY());
    EXPECT_LE(last.bottom(), scrollY() + view);
    const int height = content()->layout.height;
    EXPECT_EQ(scrollY(), height - view);

    // A label on the last line shows the very end, although the steps of the bar are coarser.
    load("http://h/again#end", page + "<p><a name=end>last</a>");
    EXPECT_EQ(scrollY(), height - view);

    load("http://h/short#nope", "short");
    EXPECT_EQ(status, "Label 'nope' not found!");
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_END));
    EXPECT_EQ(scrollY(), 0);
}

TEST_F(ViewerWindow, AHostilePageEndsIdle) {
    std::string page = "<title>" + std::string(100'000, 't') + "</title><select name=e></select>";
    page += "<img internal=red_bullet width=2000000000><hr width=2000000000 size=-9><input size=999999999>";
    for (int level = 0; level < 10'000; ++level) page += "<ul><li>x";
    page += "<select name=open><option>a";

    // The document worker builds the page while the user keeps resizing the window.
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://h/hostile")->parent;
    std::atomic<bool> built = false;
    DocPtr doc;
    std::jthread worker([&] {
        doc = BeginDoc(request.anchor, "http://h/hostile");
        const auto parser = www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr));
        constexpr std::size_t CHUNK = 4096;
        for (std::size_t at = 0; at < page.size(); at += CHUNK) parser->write(std::string_view(page).substr(at, CHUNK));
        EndDoc();
        built = true;
    });
    for (int width = 500; !built; width = width == 500 ? 700 : 500) {
        frame.resize({width, 480});
        user::settle();
    }
    worker.join();
    viewer.post(WORKDONE, WorkDone::AllLoads);
    waitUntilIdle();
    EXPECT_TRUE(doc->lock()->layout.isWhole);
    EXPECT_TRUE(control(2).exists());
    EXPECT_EQ(control(0).text(), "");
    EXPECT_EQ(title.size(), 1024u);
}

TEST_F(ViewerWindow, TextShowsWhileThePageStillArrives) {
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://h/slow")->parent;
    std::atomic<bool> stalled = true;
    std::jthread worker([&] {
        BeginDoc(request.anchor, "http://h/slow");
        const auto parser = www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr));
        for (int line = 0; line < 60; ++line) parser->write("<p>A line of text that arrives early.");
        stalled.wait(true);
        parser->write("<p>The rest.");
        EndDoc();
    });
    const auto hasText = [&] {
        const gfx::Bitmap shot = user::screenshot(viewer);
        for (int x = 24; x < 200; ++x) {
            for (int y = shot.height() - 40; y < shot.height() - 20; ++y) {
                if (shot.pel({x, y}) == gfx::CLR_BLACK) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(user::waitUntil(hasText));
    EXPECT_TRUE(busy);
    stalled = false;
    stalled.notify_one();
    worker.join();
    viewer.post(WORKDONE, WorkDone::AllLoads);
    waitUntilIdle();
    EXPECT_TRUE(shownDoc()->lock()->layout.isWhole);
}

TEST_F(ViewerWindow, ThePrintJobsLastWordStaysInTheStatusLine) {
    load("http://h/p", "<p>printed");
    viewer.post(PRINTDOC);
    user::settle();
    ASSERT_TRUE(busy);
    StatusMessage("Printing document...done");
    viewer.post(WORKDONE, WorkDone::Printed);
    waitUntilIdle();
    EXPECT_EQ(status, "Printing document...done");
    viewer.post(WORKDONE, WorkDone::AllLoads);
    waitUntilIdle();
    EXPECT_EQ(status, " ");
}

TEST_F(ViewerWindow, SearchesAnIndexWithEnter) {
    load("http://h/s", "<isindex>");
    user::type(control(0), "x");
    user::press(control(0), ui::Key::of(ui::VK_NEWLINE));
    EXPECT_EQ(order().address, "http://h/s?x");

    load("http://h/s?x", "<isindex>");
    user::type(control(0), "y");
    user::press(control(0), ui::Key::of(ui::VK_NEWLINE));
    EXPECT_EQ(order().address, "http://h/s?y");
}

TEST_F(ViewerWindow, ClicksOnAMapOrAnImageFieldGiveThePointInThePicture) {
    const auto clickInPicture = [&](RCKind kind, Point fromTopLeft) {
        const DocPtr doc = shownDoc();
        gfx::Rect box;
        {
            const auto content = doc->lock();
            for (const Bande& bande : content->layout.bandes) {
                for (const Comp& comp : bande.comps) {
                    if (content->layout.rcOf(comp).kind == kind) box = boxInView(comp, content->layout);
                }
            }
        }
        user::clickAt(viewer, {box.left + fromTopLeft.x, box.top - 1 - fromTopLeft.y});
        return order().address;
    };
    const auto loadWithPictures = [&](const std::string& address, std::string_view html) {
        www::HTRequest request;
        request.anchor = www::HTAnchor_findAddress(address)->parent;
        BeginDoc(request.anchor, address);
        www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr))->write(html);
        EndDoc();
        for (const ImageRC& picture : std::exchange(queued, {})) picture.setSize({60, 40});
        viewer.post(WORKDONE, WorkDone::AllLoads);
        waitUntilIdle();
    };
    loadWithPictures("http://h/", "<a href=\"m/a.map\"><img ismap src=red.gif></a><pre>" + std::string(200, 'x'));
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_RIGHT));
    ASSERT_GT(shownDoc()->lock()->layout.scroll.x, 0);
    EXPECT_EQ(clickInPicture(RCKind::Image, {10, 20}), "http://h/m/a.map?10,20");
    EXPECT_EQ(clickInPicture(RCKind::Image, {0, 0}), "http://h/m/a.map?1,1");
    EXPECT_EQ(clickInPicture(RCKind::Image, {1, 1}), "http://h/m/a.map?1,1");

    loadWithPictures("http://h/f", "<form action=go><input name=q value=v><input type=image name=map src=red.gif>");
    EXPECT_EQ(clickInPicture(RCKind::Field, {10, 20}), "http://h/go?q=v&map.x=10&map.y=20");
}

TEST_F(ViewerWindow, TabGoesThroughTheControlsInPageOrder) {
    load("http://h/", "<input name=a><input name=b disabled><p><input type=checkbox name=c>");
    ui::testing::User person;
    const auto tab = [&](ui::VirtualKey key) {
        viewer.send(ui::WM_CHAR, ui::Key::of(key));
        return ui::focusWindow();
    };
    EXPECT_EQ(tab(ui::VK_TAB), control(0));
    EXPECT_EQ(tab(ui::VK_TAB), control(2));
    EXPECT_EQ(tab(ui::VK_TAB), control(0));
    EXPECT_TRUE(person.beeps.empty());
    EXPECT_EQ(tab(ui::VK_BACKTAB), control(0));
    EXPECT_EQ(person.beeps, std::vector{ui::WA_NOTE});
}

// Anchors live as long as the program: a page built again, as a reload or a page that has left the cache is, must
// find the link sources of its first build.
// Anchors live as long as the program: a page that each reload builds again must not leave new ones behind.
TEST_F(ViewerWindow, APageBuiltAgainAddsNoLinkAnchors) {
    www::HTParentAnchor* page = www::HTAnchor_findAddress("http://h/links")->parent;
    load("http://h/links", "<a href=a>a</a> <a name=n href=b>b</a> <a href=c>c</a>");
    const auto childCount = [page] { return std::ranges::distance(www::HTAnchorLock().fields(*page).children); };
    const auto children = childCount();
    for (int build = 0; build < 3; ++build) {
        load("http://h/links", "<a href=a>a</a> <a name=n href=b>b</a> <a href=d>d</a> <a href=e>e</a>");
    }
    EXPECT_EQ(childCount(), children);
}

TEST_F(ViewerWindow, TheFontsAndColoursDialogsChangeThePage) {
    const DocPtr doc = load("http://h/", "<p>Some words of text");
    const auto firstComp = [&] { return doc->lock()->layout.bandes.at(0).comps.front(); };
    const Comp before = firstComp();

    ui::testing::User person;
    person.dialogs.push_back([](ui::Window dialog) {
        user::choose(dialog.item(IDC_FAMILY), 2);
        user::choose(dialog.item(IDC_SIZE), 2);
        user::click(dialog.item(ui::DID_OK));
    });
    viewer.send(ui::WM_COMMAND, ui::Command{IDM_CONFIGURE_FONTS});
    waitUntilIdle();
    const FontSettings fonts = fontSettings();
    FontNames defaults;
    ApplyFontChoice(FontChoice::Helvetica, defaults);
    ApplyFontChoice(FontChoice::Normal, defaults);
    EXPECT_EQ(fonts.family().name, "Courier");
    EXPECT_EQ(fonts.scale().name, "Large");
    EXPECT_EQ(fontNames.family, "Courier");
    EXPECT_EQ(fontNames.size, "Large");
    EXPECT_GT(firstComp().height, before.height);

    person.dialogs.push_back([](ui::Window dialog) {
        user::click(dialog.item(IDC_BACKGROUND));
        user::click(dialog.item(IDC_FIRST_COLOR));
        user::click(dialog.item(IDC_TEXT));
        user::click(dialog.item(IDC_FIRST_COLOR + 4));
        user::click(dialog.item(ui::DID_OK));
    });
    viewer.send(ui::WM_COMMAND, ui::Command{IDM_CONFIGURE_COLORS});
    user::settle();
    EXPECT_EQ(settings.colours, (PageColours{.text = 4, .background = 0}));
    EXPECT_EQ(user::screenshot(viewer).pel({5, 5}), gfx::CLR_WHITE);

    person.dialogs.push_back([](ui::Window dialog) {
        user::click(dialog.item(IDC_COLOR_DEFAULTS));
        user::click(dialog.item(ui::DID_CANCEL));
    });
    viewer.send(ui::WM_COMMAND, ui::Command{IDM_CONFIGURE_COLORS});
    EXPECT_EQ(settings.colours.background, 0);
}

TEST(LoadItem, AMapClickExtendsItsDestination) {
    const LoadItem click{.mapClick = Point{10, 20}, .anchor = www::HTAnchor_findAddress("http://h/m/a.map")};
    EXPECT_EQ(MakeLoadItem(click, "m/a.map", "http://h/").address, "http://h/m/a.map?10,20");
}

}  // namespace
}  // namespace render
