// Holds characters of a Doc in a few large blocks that never move: the text of its RCs, grown one character at a time,
// or the addresses of its links, copied whole. One pool serves one of the two, since a copy would come between the
// characters of a run that grows.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace render {

class TextPool {
public:
    // Returns `run` grown by one character. `run` is empty or the result of the previous call.
    std::string_view append(std::string_view run, char character) {
        if (next_ == end_) run = moveToNewBlock(run);
        *next_++ = character;
        return {next_ - run.size() - 1, run.size() + 1};
    }

    // A lasting copy of `text`.
    std::string_view copy(std::string_view text);

private:
    void startBlock(std::size_t least);
    std::string_view moveToNewBlock(std::string_view run);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace render
