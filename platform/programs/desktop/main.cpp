// Lists, opens and copies desktop objects.

#include <cstdlib>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/system.h"
#include "platform/shell/desktop.h"
#include "platform/shell/settings_view.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr std::string_view USAGE = R"(usage: desktop [list]
       desktop open OBJECT
       desktop settings OBJECT
       desktop new TEMPLATE TITLE
An object is named by its id, such as "<TCP/IP>", or by its title.
)";

shell::Status list() {
    constexpr std::string_view ROW = "%-30s %-12s %-14s %s%s\n";
    const auto records = shell::listObjects();
    if (!records) return records.error();
    kernel::print(ROW, "TITLE", "CLASS", "LOCATION", "ID");
    for (const auto& record : *records) {
        kernel::print(ROW, record.title, record.className, record.location, record.id,
                      record.style & shell::STYLE_TEMPLATE ? " (template)" : "");
    }
    return {};
}

shell::Result<shell::Object> objectNamed(const std::string& name) {
    for (const auto& record : shell::listObjects().valueOr({})) {
        if (record.title == name) return shell::loadObject(record);
    }
    return shell::findObject(name);
}

shell::Status open(const shell::Result<shell::Object>& object, shell::View view) {
    if (!object) return object.error();
    const auto opened = (*object)->wpOpen(view);
    shell::waitForSettingsViews();
    return opened;
}

shell::Status openCopy(const std::string& templateName, const std::string& title) {
    const auto original = objectNamed(templateName);
    if (!original) return original.error();
    return open(shell::createFromTemplate(**original, title), shell::View::Default);
}

std::optional<shell::Status> run(const std::vector<std::string>& words) {
    auto is = [&](std::string_view command, size_t operands) {
        return words.size() == operands + 1 && words[0] == command;
    };
    if (words.empty() || is("list", 0)) return list();
    if (is("open", 1)) return open(objectNamed(words[1]), shell::View::Default);
    if (is("settings", 1)) return open(objectNamed(words[1]), shell::View::Settings);
    if (is("new", 2)) return openCopy(words[1], words[2]);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    const auto outcome = run(kernel::argumentsOf(argc, argv));
    if (!outcome) {
        kernel::writeError(USAGE);
        return EXIT_USAGE;
    }
    if (*outcome) return EXIT_SUCCESS;
    kernel::printError("desktop: %s.\n", describe(outcome->error()));
    return EXIT_FAILURE;
}
