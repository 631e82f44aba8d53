#include "render/viewer/viewer.h"

#include <gtest/gtest.h>

#include <thread>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "platform/window/frame.h"
#include "platform/window/testing.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "tests/render/recording_front_end.h"

namespace render {
namespace {

namespace user = ui::testing;

// Plays the frame and the loader: pages come from strings, and load orders are only noted.
class ViewerWindow : public testing::Test, public RecordingFrontEnd, public ViewerHost {
protected:
    ViewerWindow() {
        user::start();
        frame = ui::createFrame({.size = {640, 480}}, ui::defaultProc);
        frame.show();
        viewer = CreateViewer(frame.client(), *this);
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

    void showDoc(const DocPtr& doc) override { viewer.send(SHOWDOC, doc); }
    void makeControl(const DocPtr& doc, int index) override { viewer.send(MAKECONTROL, {doc, index}); }
    bool StartObjectThread() override { return true; }
    bool postLoadUrl(LoadItem item) override { return ordered = std::move(item), true; }
    void postFormatDoc() override {
        formatter = std::jthread([] {
            ReformatCurrentDoc();
            hwndViewer().post(WORKDONE, WorkDone::Format);
        });
    }
    void showBusy(bool isBusy) override { busy = isBusy; }
    void setWindowTitle(std::string_view text) override { title = text; }
    ui::Reply otherViewerMessage(ui::Window window, ui::Message& message) override {
        return ui::defaultProc(window, message);
    }
    void postViewSource(www::HTAnchor*) override {}
    void postPrintDoc(DocPtr) override {}
    void postHaltLoad() override {}
    void postShutdown() override {}
    bool queryBusy() override { return false; }
    bool isReloadRequested() override { return false; }
    void requestReload() override {}
    void allLoadsDone() override {}
    void setFormatProgress(int) override {}
    void showSlotStatus() override {}
    void releaseDocImages(const DocPtr&) override {}
    void trimImageCache() override {}
    void runHaltAnimation(bool) override {}
    void showAddress(std::string_view) override {}
    int statusBarHeight() override { return 0; }
    int urlBarHeight() override { return 0; }
    void setColours(const PageColours&) override {}

    ui::Frame frame;
    ui::Window viewer;
    std::jthread formatter;
    LoadItem ordered;
    std::string title;
    bool busy = false;
};

TEST_F(ViewerWindow, PaintsAPageAndFollowsItsLink) {
    load("http://h/d/a.html", "<title>T</title><a href=b.html>a link</a><h1>H</h1>");
    EXPECT_EQ(title, "T");
    EXPECT_EQ(user::screenshot(viewer).pel({5, 5}), gfx::CLR_PALEGRAY);
    user::clickAt(viewer, {30, viewer.size().height - 30});
    EXPECT_EQ(order().address, "http://h/d/b.html");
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

TEST_F(ViewerWindow, ScrollsByKeysAndToLabels) {
    std::string page;
    for (int line = 0; line < 200; ++line) page += line == 100 ? "<p><a name=here></a>marked" : "<p>line";
    load("http://h/long#here", page);
    EXPECT_GT(scrollY(), 2000);
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_HOME));
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_PAGEDOWN));
    EXPECT_EQ(scrollY(), (viewer.size().height + 1) * 95 / 100);

    load("http://h/short#nope", "short");
    EXPECT_EQ(status, "Label 'nope' not found!");
    viewer.send(ui::WM_CHAR, ui::Key::of(ui::VK_END));
    EXPECT_EQ(scrollY(), 0);
}

TEST_F(ViewerWindow, AHostilePageEndsIdle) {
    std::string page = "<title>" + std::string(100'000, 't') + "</title><select name=e></select>";
    page += "<img internal=red_bullet width=2000000000><hr width=2000000000 size=-9><input size=999999999>";
    for (int level = 0; level < 10'000; ++level) page += "<ul><li>x";
    const DocPtr doc = load("http://h/hostile", page + "<select name=open><option>a");
    EXPECT_TRUE(doc->lock()->layout.isWhole);
    EXPECT_TRUE(control(2).exists());
}

TEST(LoadItem, AMapClickExtendsItsDestination) {
    const LoadItem click{.mapClick = Point{10, 20}, .anchor = www::HTAnchor_findAddress("http://h/m/a.map")};
    EXPECT_EQ(MakeLoadItem(click, "m/a.map", "http://h/").address, "http://h/m/a.map?10,20");
}

}  // namespace
}  // namespace render
