// Description files: where they are found, and what their lines say.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace install {

struct ClassLine {
    std::string name;
    std::string module;
};

struct ObjectLine {
    std::string className;
    std::string title;
    std::string location;
    std::string setup;
};

// In the order in which they are read. `home` is the program's own directory.
std::vector<std::string> findDescriptionFiles(const std::string& home);

std::optional<ClassLine> parseClassLine(std::string_view line);
std::optional<ObjectLine> parseObjectLine(std::string_view line);

// Replaces %ETC% and %ROOT% in a setup string of the given description file.
std::string substitute(std::string setup, std::string_view file);

}  // namespace install
