#include "platform/kernel/fresh_memory.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace kernel {
namespace {

constexpr std::size_t KIB = 1024;
constexpr std::size_t LARGE_PAGE = 2 * KIB * KIB;

// Whether the host hands out large pages to memory that asks for them.
bool largePagesOffered() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(mode, modes) && modes.find("[never]") == std::string::npos;
}

// How much of the memory lies in mappings that ask the host for large pages ("hg" among their flags). Whether the host
// then has large pages free to give is its own affair, and varies with how fragmented its memory is.
std::size_t bytesAskingForLargePages(std::span<const std::uint8_t> memory) {
    const auto from = reinterpret_cast<std::uintptr_t>(memory.data());
    const std::uintptr_t to = from + memory.size();
    std::ifstream maps("/proc/self/smaps");
    std::size_t total = 0;
    std::size_t overlap = 0;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-') {
            overlap = start < to && from < end ? std::min(end, to) - std::max(start, from) : 0;
        } else if (overlap > 0 && line.starts_with("VmFlags:") && (line + " ").find(" hg ") != std::string::npos) {
            total += overlap;
        }
    }
    return total;
}

TEST(FreshMemory, ABlockAsksForLargePagesWhereItHoldsThemWhole) {
    if (!largePagesOffered()) GTEST_SKIP() << "the host offers no large pages";
    // Not a multiple of the large page, and wherever the allocator puts it, it holds three or four of them whole.
    constexpr std::size_t SIZE = 4 * LARGE_PAGE + LARGE_PAGE / 2;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> block(static_cast<std::uint8_t*>(std::calloc(SIZE, 1)),
                                                                    &std::free);
    ASSERT_TRUE(block);
    const std::span memory(block.get(), SIZE);
    ASSERT_EQ(bytesAskingForLargePages(memory), 0u);

    preferLargePages(memory);
    EXPECT_GE(bytesAskingForLargePages(memory), 3 * LARGE_PAGE);
    EXPECT_LE(bytesAskingForLargePages(memory), 4 * LARGE_PAGE);
}

}  // namespace
}  // namespace kernel
