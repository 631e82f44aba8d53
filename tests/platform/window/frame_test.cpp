#include "platform/window/frame.h"

#include <gmock/gmock.h>

#include "platform/window/testing.h"
#include "platform/window/text_cells.h"

namespace ui {
namespace {

using ::testing::ElementsAre;

enum : Id { IDM_FILE = 100, IDM_VIEW };
constexpr Accelerator KEYS[] = {{"Ctrl+V", IDM_VIEW}};

class Frames : public ::testing::Test {
protected:
    Frames() {
        frame.setRect({50, 60, 350, 260});
        frame.show();
        testing::settle();
    }
    ~Frames() override { frame.destroy(); }

    Reply procedure(Window window, Message& message) {
        if (message.id == WM_COMMAND) commands.push_back(message.get(WM_COMMAND).id);
        if (message.id == WM_CHAR) keys.push_back(message.get(WM_CHAR).virtualKey);
        if (message.id == WM_PAINT) painted = message.get(WM_PAINT).area;
        return defaultProc(window, message);
    }

    testing::User user;
    std::vector<Id> commands;
    std::vector<VirtualKey> keys;
    Rect painted;
    Frame frame = createFrame({.menu = {{IDM_FILE, "~File", {{IDM_VIEW, "~View"}}}}, .accelerators = KEYS},
                              std::bind_front(&Frames::procedure, this));
    Window client = frame.client();
};

TEST_F(Frames, AcceleratorsYieldToGreyedMenusAndToTextFields) {
    testing::press(client, Key::of('v', KC_CTRL));
    const Window entry = createControl(client, layout::entry(1));
    testing::paste(entry, "pasted");
    frame.menu().enableItem(IDM_FILE, false);
    testing::press(client, Key::of('v', KC_CTRL));
    EXPECT_THAT(commands, ElementsAre(IDM_VIEW));
    EXPECT_EQ(entry.text(), "pasted");
}

TEST_F(Frames, OnlyTheProgramChangesACheckMark) {
    frame.menu().checkItem(IDM_VIEW);
    EXPECT_TRUE(testing::chooseMenuItem(frame.menu(), IDM_VIEW));
    EXPECT_TRUE(frame.menu().isItemChecked(IDM_VIEW));
}

TEST_F(Frames, ControlsScrollInFromFarBelowAndPassKeysUp) {
    const Window entry = createControl(client, layout::entry(1), {10, -100'000, 90, -99'980});
    client.scroll(0, 100'010);
    EXPECT_EQ(entry.rect(), (Rect{10, 10, 90, 30}));
    for (VirtualKey key : {VK_LEFT, VK_NEWLINE, VK_TAB, VK_ESC}) testing::press(entry, Key::of(key));
    EXPECT_THAT(keys, ElementsAre(VK_NEWLINE, VK_TAB, VK_ESC));
}

TEST_F(Frames, ScrollingKeepsThePictureAndPaintsWhatIsUncovered) {
    client.presentationSpace().fillRect({0, 0, 5, 5}, gfx::CLR_RED);
    client.scroll(0, 20);
    const gfx::Bitmap shown = testing::screenshot(client);
    EXPECT_EQ(painted, (Rect{0, 0, 300, 20}));
    EXPECT_EQ(shown.pel({0, 20}), gfx::CLR_RED);
    EXPECT_EQ(shown.pel({0, 0}), gfx::CLR_WHITE);
}

TEST_F(Frames, ASubclassCanChangeWhereTheFrameGoes) {
    frame.subclass([](Window window, Message& message) {
        if (message.id == WM_ADJUSTWINDOWPOS) message.get(WM_ADJUSTWINDOWPOS) = {102, 76, 302, 176};
        return defaultProc(window, message);
    });
    frame.move({0, 0});
    EXPECT_EQ(frame.rect(), (Rect{102, 76, 302, 176}));
    EXPECT_EQ(frame.sizeForClient(client.size()), frame.size());
}

TEST_F(Frames, BoxLinesJoinAtEveryCellSize) {
    TextCells cells(client, 2, 2);
    constexpr Cell ACROSS{0xC4, 0x0F};
    cells.write(0, std::array{ACROSS, ACROSS});
    for (Size size : TextCells::cellSizes()) {
        cells.setCellSize(size);
        const gfx::Bitmap shown = testing::screenshot(client);
        const int y = shown.height() - 1 - (size.height - 1) / 2;
        for (int x = 0; x < 2 * size.width; ++x) ASSERT_EQ(shown.pel({x, y}), gfx::CLR_WHITE) << size.width;
        EXPECT_EQ(shown.pel({2 * size.width, y}), gfx::CLR_BLACK);
    }
}

}  // namespace
}  // namespace ui
