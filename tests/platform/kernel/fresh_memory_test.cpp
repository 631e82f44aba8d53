#include "platform/kernel/fresh_memory.h"

#include <gmock/gmock.h>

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

// The KiB of large pages in the mappings that overlap the memory.
std::size_t largePageKib(std::span<const std::uint8_t> memory) {
    const auto from = reinterpret_cast<std::uintptr_t>(memory.data());
    const std::uintptr_t to = from + memory.size();
    std::ifstream maps("/proc/self/smaps");
    std::size_t total = 0;
    bool overlaps = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-') {
            overlaps = start < to && from < end;
        } else if (overlaps && line.starts_with("AnonHugePages:")) {
            total += std::stoul(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

TEST(FreshMemory, AWrittenBlockIsBackedByLargePagesWhereItHoldsThemWhole) {
    if (!largePagesOffered()) GTEST_SKIP() << "the host offers no large pages";
    // Not a multiple of the large page, and wherever the allocator puts it, it holds three of them whole.
    constexpr std::size_t SIZE = 4 * LARGE_PAGE + LARGE_PAGE / 2;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> block(static_cast<std::uint8_t*>(std::calloc(SIZE, 1)),
                                                                    &std::free);
    ASSERT_TRUE(block);
    const std::span memory(block.get(), SIZE);
    ASSERT_EQ(largePageKib(memory), 0u);

    preferLargePages(memory);
    std::memset(memory.data(), 1, memory.size());
    EXPECT_GE(largePageKib(memory), 3 * LARGE_PAGE / KIB);
    EXPECT_LE(largePageKib(memory), 4 * LARGE_PAGE / KIB);
}

}  // namespace
}  // namespace kernel
