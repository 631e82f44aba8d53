// Reads help files, whose format docs/help-files.md describes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/help/help.h"
#include "platform/kernel/result.h"

namespace help {

// Title and text are code page 850.
struct Topic {
    Panel panel;
    std::string title;
    std::string text;
};

// The panels of the files in share/help whose names, separated by blanks, are given.
kernel::Result<std::vector<Topic>, Error> readTopics(std::string_view libraries);

}  // namespace help
