#include <gmock/gmock.h>

#include "tests/support/scratch_drive.h"
#include "tn5250/window/key_map.h"

namespace tn5250 {
namespace {

using kernel::Bytes;

TEST(KeyMap, FileRebindsKeysAndReportsItsFaults) {
    support::putFile("C:\\TCPIP\\ETC\\tn5250.key", "alt-'M' FIELDMINUS ; note\ncontrol- PF1\nF1\n");
    KeyMap map;
    std::vector<std::string> faults;
    ASSERT_TRUE(map.ReadKeyMapFile([&](const std::string& fault) { faults.push_back(fault); }));
    EXPECT_THAT(faults, testing::ElementsAre("Error on line 2: Unrecognized Pelorin key.",
                                             "Error on line 3: Incorrect syntax; 5250 function name not found."));
    EXPECT_EQ(map.TranslateCharMessage(ui::Key::of('m', ui::KC_ALT)), std::vector<Bytes>{{FIELDMINUS}});
    map.TranslateCharMessage(ui::Key::of(ui::VK_CTRL));
    EXPECT_EQ(map.TranslateCharMessage(ui::Key::of(ui::VK_CTRL, ui::KC_KEYUP)), std::vector<Bytes>{{ENTER}});
}

}  // namespace
}  // namespace tn5250
