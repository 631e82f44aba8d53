#include "render/model/text_pool.h"

#include <algorithm>

#include "platform/kernel/bytes.h"

namespace render {

void TextPool::startBlock(std::size_t least) {
    constexpr std::size_t BLOCK_SIZE = 16 * kernel::KIBIBYTE;
    const std::size_t size = std::max(BLOCK_SIZE, least);
    next_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    end_ = next_ + size;
}

std::string_view TextPool::moveToNewBlock(std::string_view run) {
    startBlock(2 * run.size());
    char* start = next_;
    next_ = std::ranges::copy(run, start).out;
    return {start, run.size()};
}

std::string_view TextPool::copy(std::string_view text) {
    if (static_cast<std::size_t>(end_ - next_) < text.size()) startBlock(text.size());
    char* start = next_;
    next_ = std::ranges::copy(text, start).out;
    return {start, text.size()};
}

}  // namespace render
