// Holds the characters of a Doc's text RCs in a few large blocks that never move.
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

private:
    std::string_view moveToNewBlock(std::string_view run);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace render
