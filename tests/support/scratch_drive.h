// Every test runs on a boot drive of its own, which starts as the starter tree, with ETC and TMP set as ./run sets
// them, the user's data folder out of reach and the environment put back afterwards; a test that lays out the default
// drive fails. The test program's main sees to that; these helpers reach the drive's files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace support {

// An empty host folder beside the drive, removed after the test.
std::string scratchDirectory();

// Writes a file and the directories above it.
void putFile(std::string_view path, std::string_view content);
// The file's content, or "<missing>".
std::string fileContent(std::string_view path);

// Polls until the condition holds; false after ten seconds.
bool eventually(const std::function<bool()>& condition);

}  // namespace support
