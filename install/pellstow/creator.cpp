#include "install/pellstow/creator.h"

#include <cstdlib>

#include "install/pellstow/description.h"
#include "install/pellstow/startup_file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"

namespace install {
namespace {

using kernel::print;

constexpr size_t MAX_LINE_LENGTH = 260;
constexpr std::string_view ALWAYS_REPLACED_TITLE = "Start NFS";

class Creator {
public:
    explicit Creator(bool skipStartObjects) : skipStartObjects_(skipStartObjects) {}

    int run(const std::string& home) {
        create({"WPFolder", "TCP/IP", std::string(shell::DESKTOP_ID), "OBJECTID=<TCP/IP>"});
        if (!kernel::setCurrentDirectory(home)) fail("change to", home, "there is no such directory");
        print("\nCreating TCP/IP objects on the Pelorin desktop ... \n");
        for (const auto& file : findDescriptionFiles(home)) readDescription(file);
        return failed_ ? EXIT_FAILURE : EXIT_SUCCESS;
    }

private:
    void readDescription(const std::string& file) {
        const auto lines = kernel::readLines(file);
        if (!lines) return fail("read", file, kernel::format("rc = %d", lines.error()));
        for (std::string_view line : *lines) {
            line = line.substr(0, MAX_LINE_LENGTH);
            if (auto objectClass = parseClassLine(line)) {
                handleClass(*objectClass);
            } else if (auto object = parseObjectLine(line)) {
                object->setup = substitute(object->setup, file);
                handleObject(*object);
            }
        }
    }

    void handleClass(const ClassLine& line) {
        print("Registering class %s\n", line.name);
        const auto registered = shell::registerClass(line.name, line.module);
        if (!registered) fail("register", line.name, describe(registered.error()));
    }

    void handleObject(const ObjectLine& line) {
        if (mentionsTcpStart(line.setup)) {
            if (skipStartObjects_) return;
            if (!removeTcpStartCalls()) failed_ = true;
        }
        print("Creating %s object %s in location %s\n", line.className, line.title, line.location);
        create(line);
    }

    void create(const ObjectLine& line) {
        const auto ifExists = line.title == ALWAYS_REPLACED_TITLE ? shell::IfExists::Replace : shell::IfExists::Fail;
        const auto object = shell::createObject(line.className, line.title, line.setup, line.location, ifExists);
        if (!object && object.error() != shell::Failure::Exists) fail("create", line.title, describe(object.error()));
    }

    void fail(std::string_view action, std::string_view subject, std::string_view reason) {
        print("Couldn't %s %s: %s.\n", action, subject, reason);
        failed_ = true;
    }

    bool skipStartObjects_;
    bool failed_ = false;
};

}  // namespace

int createDesktopObjects(const std::vector<std::string>& arguments, const std::string& home) {
    for (const auto& argument : arguments) {
        if (kernel::equalsIgnoreCase(argument, "/SF-")) continue;
        print("Illegal option (%s) ignored.\n", argument);
        print("usage: PELLSTOW [/SF-]\n");
        return EXIT_ILLEGAL_OPTION;
    }
    return Creator(!arguments.empty()).run(home);
}

}  // namespace install
