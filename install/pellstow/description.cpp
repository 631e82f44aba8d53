#include "install/pellstow/description.h"

#include <algorithm>

#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace install {
namespace {

using kernel::joinPath;
using Paths = std::vector<std::string>;

constexpr std::string_view FIXED_FILES[] = {"DSKKIT1.TXT", "DSKKIT2.TXT", "DSKKIT3.TXT", "DSKKIT4.TXT",
                                            "DSKKIT5.TXT", "DSKKIT6.TXT", "DSKKIT7.TXT", "DSKKIT8.TXT"};
constexpr size_t MAX_FOUND_FILES = 50;

Paths searchedDirectories(const std::string& home) {
    Paths directories = kernel::splitWords(kernel::driveSearchPath(), " ;");
    for (auto& directory : directories) {
        if (directory.starts_with('.')) directory = joinPath(home, directory);
    }
    auto isHome = [&](const std::string& directory) { return kernel::isSameFile(directory, home); };
    if (std::ranges::none_of(directories, isHome)) directories.push_back(home);
    return directories;
}

Paths fixedFiles(const std::string& home, Paths directories) {
    directories.insert(directories.begin(), home);
    Paths files;
    for (auto name : FIXED_FILES) {
        auto holder = std::ranges::find_if(
            directories, [&](const std::string& directory) { return kernel::fileExists(joinPath(directory, name)); });
        if (holder != directories.end()) files.push_back(joinPath(*holder, name));
    }
    return files;
}

Paths packageFiles(const Paths& directories) {
    Paths files;
    for (const auto& directory : directories) {
        for (const auto& file : kernel::findFiles(joinPath(directory, "dsk*.tcp")).valueOr({})) {
            if (file.isRegular && files.size() < MAX_FOUND_FILES) files.push_back(joinPath(directory, file.name));
        }
    }
    return files;
}

bool takeKeyword(std::string_view& line, std::string_view keyword) {
    line = kernel::trimLeft(line);
    if (!kernel::startsWithIgnoreCase(line, keyword)) return false;
    line.remove_prefix(keyword.size());
    return true;
}

std::string takeWord(std::string_view& line) {
    line = kernel::trimLeft(line);
    const auto word = line.substr(0, line.find_first_of(" \t\""));
    line.remove_prefix(word.size());
    return std::string(word);
}

// Empty unless a text with both its quotes comes next.
std::string takeQuoted(std::string_view& line) {
    line = kernel::trimLeft(line);
    const size_t end = line.find('"', 1);
    if (!line.starts_with('"') || end == line.npos) return {};
    std::string text(line.substr(1, end - 1));
    line.remove_prefix(end + 1);
    return text;
}

}  // namespace

Paths findDescriptionFiles(const std::string& home) {
    const Paths directories = searchedDirectories(home);
    Paths files = fixedFiles(home, directories);
    std::ranges::move(packageFiles(directories), std::back_inserter(files));
    return files;
}

std::optional<ClassLine> parseClassLine(std::string_view line) {
    if (!takeKeyword(line, "CLASS:")) return std::nullopt;
    ClassLine parsed{takeWord(line), takeWord(line)};
    if (parsed.module.empty()) return std::nullopt;
    return parsed;
}

std::optional<ObjectLine> parseObjectLine(std::string_view line) {
    if (!takeKeyword(line, "OBJECT:")) return std::nullopt;
    ObjectLine parsed{takeWord(line), takeQuoted(line), takeQuoted(line), takeQuoted(line)};
    if (parsed.className.empty() || parsed.title.empty() || parsed.location.empty()) return std::nullopt;
    return parsed;
}

std::string substitute(std::string setup, std::string_view file) {
    if (auto etc = kernel::getEnvironment("ETC")) setup = kernel::replaceAll(setup, "%ETC%", *etc);
    const std::string root = kernel::directoryOf(kernel::directoryOf(file));
    return kernel::replaceAll(setup, "%ROOT%", kernel::trimRight(root, kernel::PATH_SEPARATORS));
}

}  // namespace install
