#include <gmock/gmock.h>

#include <cstring>

#include "platform/kernel/module.h"
#include "platform/kernel/tiled_memory.h"

namespace {

using testing::ElementsAre;

struct Allsort : testing::Test {
    // The pointers get the selector's plain form, without its privilege bits.
    void store(const std::vector<std::string>& texts) {
        uint32_t offset = 0x100;
        for (const auto& text : texts) {
            std::strcpy(tile + offset, text.c_str());
            array[count++] = (start & ~0x30000u) + offset;
            offset += text.size() + 1;
        }
    }
    std::vector<std::string> sorted(int16_t claimedCount) {
        auto* allsort = kernel::Module::load("OSTRELLE")->entry<int16_t(uint32_t, int16_t)>("_allsort");
        EXPECT_EQ(allsort(start, claimedCount), 0);
        std::vector<std::string> texts;
        for (uint32_t pointer : std::span(array, count)) texts.emplace_back(tile + (pointer & 0xFFFF));
        return texts;
    }

    uint32_t start = 0;
    char* tile = static_cast<char*>(PelorinAllocTile(&start));
    uint32_t* array = reinterpret_cast<uint32_t*>(tile);
    size_t count = 0;
};

TEST_F(Allsort, IgnoresTheMarkerAndFoldsToLowerCase) {
    store({"1pear", "2Apple", "3", "4_x", "5BANANA"});
    EXPECT_THAT(sorted(5), ElementsAre("3", "4_x", "2Apple", "5BANANA", "1pear"));
    EXPECT_EQ(array[0] >> 16, start >> 16);
}

TEST_F(Allsort, DoesNotReadPastAnEmptyString) {
    store({"1a", "", "zz"});
    EXPECT_THAT(sorted(3), ElementsAre("", "1a", "zz"));
}

TEST_F(Allsort, ANegativeCountChangesNothing) {
    store({"1b", "2a"});
    uint32_t first = array[0];
    EXPECT_THAT(sorted(-1), ElementsAre("1b", "2a"));
    EXPECT_EQ(array[0], first);
}

}  // namespace
