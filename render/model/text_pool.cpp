#include "render/model/text_pool.h"

#include <algorithm>

#include "platform/kernel/bytes.h"

namespace render {

std::string_view TextPool::moveToNewBlock(std::string_view run) {
    constexpr std::size_t BLOCK_SIZE = 16 * kernel::KIBIBYTE;
    const std::size_t size = std::max(BLOCK_SIZE, 2 * run.size());
    char* block = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    next_ = std::ranges::copy(run, block).out;
    end_ = block + size;
    return {block, run.size()};
}

}  // namespace render
