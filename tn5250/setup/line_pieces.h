// How the emulator reads its text files: a line that is too long counts as several.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/text.h"

namespace tn5250 {

inline std::vector<std::string> linePieces(std::string_view content, size_t longest) {
    std::vector<std::string> pieces;
    for (const std::string& line : kernel::splitLines(content)) {
        pieces.push_back(line.substr(0, longest));
        for (size_t at = longest; at < line.size(); at += longest) pieces.push_back(line.substr(at, longest));
    }
    return pieces;
}

}  // namespace tn5250
