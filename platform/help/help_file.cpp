#include "platform/help/help_file.h"

#include "platform/kernel/code_page.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace help {
namespace {

constexpr std::string_view PANEL_MARK = "@panel ";

bool flows(std::string_view line) {
    return !line.empty() && !line.starts_with(' ');
}

// False for a file without panels, or with a heading that has no number.
bool appendTopics(std::string_view content, std::vector<Topic>& topics) {
    size_t earlier = topics.size();
    bool previousFlows = false;
    for (std::string_view line : kernel::splitLines(kernel::utf8ToCp850(content))) {
        if (line.starts_with(PANEL_MARK)) {
            line.remove_prefix(PANEL_MARK.size());
            auto number = line.substr(0, line.find(' '));
            auto panel = kernel::parseNumber(number);
            if (!panel) return false;
            topics.push_back({*panel, std::string(kernel::trim(line.substr(number.size()))), {}});
        } else if (topics.size() > earlier) {
            std::string& text = topics.back().text;
            if (!text.empty()) text += previousFlows && flows(line) ? ' ' : '\n';
            text += line;
            previousFlows = flows(line);
        }
    }
    return topics.size() > earlier;
}

}  // namespace

kernel::Result<std::vector<Topic>, Error> readTopics(std::string_view libraries) {
    std::vector<Topic> topics;
    for (const auto& name : kernel::splitWords(libraries)) {
        auto content = kernel::readFile(kernel::isAbsolute(name) ? name : kernel::shareDirectory() + "/help/" + name);
        if (!content) return Error::FileNotFound;
        if (!appendTopics(*content, topics)) return Error::BadFile;
    }
    if (topics.empty()) return Error::FileNotFound;
    return topics;
}

}  // namespace help
