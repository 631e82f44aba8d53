#include "helpctl/control_object.h"

#include "helpctl/file_name_window.h"

#include "tests/helpctl/viewer_fixture.h"
#include "tests/support/scratch_drive.h"

namespace {

using namespace helpctl;
using namespace helpctl::test;
using ui::testing::User;

TEST(ObjectInformation, ReadsEachKeywordWhereverItStands) {
    struct Case {
        std::string_view text;
        bool cover;
        int cpx, cpy, cpw, cph;
        bool noMove, noResize, contents;
        int tocx, toch, altToc, low, high;
    };
    const Case cases[] = {
        {"cpx=10 cpy=20 cpw=30 cph=40", true, 10, 20, 30, 40, false, false, false, 0, 0, 0, 0, 0},
        {"cpy=20 cpw=30 cph=40 tocy=5", false, 0, 0, 0, 0, false, false, false, 0, 0, 0, 0, 0},
        {"x_cpx=7cpNoMove,cpNoResize", true, 7, 0, 0, 0, true, true, false, 0, 0, 0, 0, 0},
        {"tocx=1 toch=99 alttoc=120", false, 0, 0, 0, 0, false, false, true, 1, 99, 120, 0, 0},
        {"pbDisplayResLo=200 pbDisplayResHi=299 cpx=", true, 0, 0, 0, 0, false, false, false, 0, 0, 0, 200, 299},
        {"cpnomove CPX=5", false, 0, 0, 0, 0, false, false, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OnlineInfoInst inst{.cpx = 55, .altToc = 3};
        ReadObjectInfoIntoInst(c.text, inst);
        EXPECT_EQ(inst.hasCoverPageGeometry, c.cover);
        EXPECT_EQ(std::tie(inst.cpx, inst.cpy, inst.cpw, inst.cph), std::tie(c.cpx, c.cpy, c.cpw, c.cph));
        EXPECT_EQ(std::tie(inst.cpNoMove, inst.cpNoResize), std::tie(c.noMove, c.noResize));
        EXPECT_EQ(inst.hasContentsGeometry, c.contents);
        EXPECT_EQ(std::tie(inst.tocx, inst.toch, inst.altToc), std::tie(c.tocx, c.toch, c.altToc));
        EXPECT_EQ(std::tie(inst.pbDisplayResLo, inst.pbDisplayResHi), std::tie(c.low, c.high));
    }
}

// The viewer's side, as an object window that records what it is told.
struct FakeViewer {
    ui::Window window;
    std::vector<ui::Window> objectWindows;
};

TEST(ControlObject, LeavesTheListAndTheChainWithItsWindow) {
    ui::testing::start();
    auto viewer = std::make_shared<FakeViewer>();
    const ui::Window earlier = ui::createObjectWindow("Earlier", ui::defaultProc);
    viewer->window = ui::createObjectWindow("Viewer", [viewer, earlier](ui::Window window, ui::Message& message) {
        if (message.id == help::HM_QUERY) return window.handle();
        if (message.id == help::HM_SET_OBJCOM_WINDOW) {
            viewer->objectWindows.push_back(message.get(help::HM_SET_OBJCOM_WINDOW));
            return earlier.handle();
        }
        return ui::defaultProc(window, message);
    });
    help::Viewport viewport{.parent = viewer->window};
    ASSERT_EQ(OnlineInfoCommObject(viewport, "cpx=1 alttoc=5"), COMM_OBJECT_CREATED);
    ASSERT_EQ(instances().size(), 1u);
    EXPECT_EQ(viewport.viewport.id(), OBJECT_WINDOW_ID);
    EXPECT_EQ(instances().front()->helpInstance, viewer->window);

    viewport.viewport.destroy();
    EXPECT_TRUE(instances().empty());
    EXPECT_THAT(viewer->objectWindows, testing::ElementsAre(viewport.viewport, earlier));
}

constexpr std::string_view PANELS = R"(
@panel 100 First
The first panel.
@button 250 Second
@button 1001 Save
@button 300 Outside
@panel 120 Alternative contents
Instead of the contents.
@panel 250 Second
The second panel.
)";

std::string document(std::string_view information) {
    return "@control COMBO HelvaneMain: " + std::string(information) + std::string(PANELS);
}

ui::Rect percentOfScreen(int x, int y, int width, int height) {
    const ui::Size screen = ui::systemMetrics().screen;
    return ui::Rect::at({screen.width * x / 100, screen.height * y / 100},
                        {screen.width * width / 100, screen.height * height / 100});
}

TEST_F(Viewer, PlacesTheCoverPageOnceUnlessToldToKeepIt) {
    struct Case {
        std::string_view keywords;
        bool keepsPlace, keepsSize;
    };
    for (const Case& c : {Case{"", false, false}, Case{"cpNoMove", true, false}, Case{"cpNoResize", false, true}}) {
        SCOPED_TRACE(c.keywords);
        const auto& view = open(document("cpx=10 cpy=10 cpw=80 cph=80 " + std::string(c.keywords)));
        const ui::Rect placed = percentOfScreen(10, 10, 80, 80);
        EXPECT_EQ(view.cover().rect(), placed);

        const ui::Rect moved = ui::Rect::at({5, 7}, {300, 200});
        view.cover().setRect(moved);
        ui::testing::settle();
        const ui::Rect now = view.cover().rect();
        EXPECT_EQ(now.corner(), c.keepsPlace ? placed.corner() : moved.corner());
        EXPECT_EQ(now.size(), c.keepsSize ? placed.size() : moved.size());
        closeAll();
    }
}

TEST_F(Viewer, TwoDocumentsKeepTheirOwnPlaces) {
    const auto& first = open(document("cpx=10 cpy=10 cpw=80 cph=80"));
    const auto& second = open(document("cpx=50 cpy=0 cpw=40 cph=30 tocx=0 tocy=50 tocw=100 toch=50"));
    EXPECT_EQ(first.cover().rect(), percentOfScreen(10, 10, 80, 80));
    EXPECT_EQ(second.cover().rect(), percentOfScreen(50, 0, 40, 30));
    const ui::Size client = second.cover().client().size();
    EXPECT_EQ(second.contents().rect(), ui::Rect::at({0, client.height / 2}, {client.width, client.height / 2}));
}

TEST_F(Viewer, ShowsTheAlternativeContentsWheneverTheContentsAreAskedFor) {
    auto& view = open(document("alttoc=120"));
    EXPECT_FALSE(view.contents().isVisible());
    EXPECT_EQ(shown(view), 120);
    view.showPanel(250);
    view.cover().client().send(ui::WM_COMMAND, {help::IDM_VIEWER_CONTENTS});
    EXPECT_EQ(shown(view), 120);
    EXPECT_FALSE(view.contents().isVisible());
}

TEST_F(Viewer, ShowsThePanelOfAPushButtonInTheRange) {
    auto& view = open(document("pbDisplayResLo=200 pbDisplayResHi=299"));
    EXPECT_TRUE(view.contents().isVisible());
    EXPECT_EQ(shown(view), 100);
    press(view, 300);
    EXPECT_EQ(shown(view), 100);
    press(view, 250);
    EXPECT_EQ(shown(view), 250);
}

ui::Window fileNameWindow() {
    for (ui::Window window : ui::topLevelWindows()) {
        if (window.text() == "Enter File Name") return window;
    }
    return {};
}

TEST_F(Viewer, SavesThePanelTextToTheFileNamedAsItIs) {
    User user;
    auto& view = open(document("pbDisplayResLo=200 pbDisplayResHi=299"));
    const std::string directory = support::scratchDirectory();
    struct Case {
        std::string name;
        std::string error;
    };
    const Case cases[] = {
        {directory + "/a;touch b", ""},
        {directory + "/missing/x", "Error creating file: " + directory + "/missing/x"},
        {directory + "/a;touch b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.boxes.clear();
        press(view, PB_COPY_TEXT);
        const ui::Window window = fileNameWindow();
        ASSERT_TRUE(window);
        EXPECT_GE(window.size().width, 259);
        EXPECT_GE(window.size().height, 196);
        ui::testing::type(window.item(IDC_FILE_NAME), c.name);
        ui::testing::click(window.item(PB_FILE_NAME_OK));
        ui::testing::settle();
        EXPECT_FALSE(fileNameWindow());
        if (c.error.empty()) {
            EXPECT_TRUE(user.boxes.empty());
        } else {
            ASSERT_EQ(user.boxes.size(), 1u);
            EXPECT_EQ(user.boxes[0].text, c.error);
            EXPECT_EQ(user.boxes[0].caption, "Error Message");
        }
    }
    EXPECT_EQ(support::fileContent(directory + "/a;touch b"), "First\n\nThe first panel.\n");
    EXPECT_EQ(support::fileContent(directory + "/b"), "<missing>");
    EXPECT_EQ(support::fileContent(directory + "/missing"), "<missing>");
}

// A button that gets the focus becomes the default one, which Enter presses once the name has the focus again.
TEST_F(Viewer, EnterPressesTheButtonThatHadTheFocusLast) {
    User user;
    auto& view = open(document(""));
    press(view, PB_COPY_TEXT);
    const ui::Window window = fileNameWindow();
    ASSERT_TRUE(window);
    const std::string name = support::scratchDirectory() + "/panel";
    ui::testing::type(window.item(IDC_FILE_NAME), name);
    // Through OK and Cancel, and round to the name.
    for (int step = 0; step < 3; ++step) ui::testing::press(ui::focusWindow(), ui::Key::of(ui::VK_TAB));
    ASSERT_EQ(ui::focusWindow(), window.item(IDC_FILE_NAME));
    ui::testing::type(window.item(IDC_FILE_NAME), "\n");
    EXPECT_FALSE(fileNameWindow());
    EXPECT_EQ(support::fileContent(name), "<missing>");
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(Viewer, OpensOneFileNameWindowHoweverItWasClosed) {
    User user;
    auto& view = open(document(""));
    press(view, PB_COPY_TEXT);
    const ui::Window first = fileNameWindow();
    ASSERT_TRUE(first);
    press(view, PB_COPY_TEXT);
    EXPECT_THAT(user.beeps, testing::ElementsAre(ui::Tone{750, 250}));
    EXPECT_EQ(fileNameWindow(), first);

    first.send(ui::WM_COMMAND, {ui::DID_CANCEL});  // the close box
    ui::testing::settle();
    ASSERT_FALSE(fileNameWindow());
    press(view, PB_COPY_TEXT);
    EXPECT_TRUE(fileNameWindow());
    EXPECT_EQ(user.beeps.size(), 1u);

    // With the document goes its control object, and the window that it owns.
    closeAll();
    EXPECT_FALSE(fileNameWindow());
    auto& again = open(document(""));
    press(again, PB_COPY_TEXT);
    EXPECT_TRUE(fileNameWindow());
    EXPECT_EQ(user.beeps.size(), 1u);
}

}  // namespace
