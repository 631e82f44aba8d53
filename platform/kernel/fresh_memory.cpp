#include "platform/kernel/fresh_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kernel {
namespace {

// Older hosts lack the name, and refuse the request: then the pages come one fault at a time, as before.
#ifdef MADV_POPULATE_WRITE
constexpr int POPULATE_WRITE = MADV_POPULATE_WRITE;
#else
constexpr int POPULATE_WRITE = 23;
#endif

// The size of the large pages that the host backs memory with on request. Where it has none, or none of this size,
// the request is refused and nothing changes.
constexpr std::uintptr_t LARGE_PAGE_SIZE = std::uintptr_t{2} << 20;

}  // namespace

void prepareForWriting(std::span<std::uint8_t> memory) {
    static const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t before = reinterpret_cast<std::uintptr_t>(memory.data()) % pageSize;
    const std::size_t skip = before == 0 ? 0 : pageSize - before;
    if (memory.size() <= skip) return;
    const std::size_t length = (memory.size() - skip) / pageSize * pageSize;
    if (length > 0) ::madvise(memory.data() + skip, length, POPULATE_WRITE);
}

void preferLargePages(std::span<std::uint8_t> memory) {
    const auto start = reinterpret_cast<std::uintptr_t>(memory.data());
    const std::uintptr_t first = (start + LARGE_PAGE_SIZE - 1) / LARGE_PAGE_SIZE * LARGE_PAGE_SIZE;
    const std::uintptr_t end = (start + memory.size()) / LARGE_PAGE_SIZE * LARGE_PAGE_SIZE;
    if (end > first) ::madvise(memory.data() + (first - start), end - first, MADV_HUGEPAGE);
}

}  // namespace kernel
