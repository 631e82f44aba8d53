#include "platform/shell/classes.h"

#include "platform/kernel/file.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/shell/object.h"

namespace shell {
namespace {

using Classes = std::vector<std::unique_ptr<M_WPObject>>;

Classes builtInClasses() {
    Classes classes;
    classes.push_back(std::make_unique<M_WPObject>("WPFolder", BUILT_IN_VERSION));
    classes.push_back(std::make_unique<M_WPProgram>("WPProgram", BUILT_IN_VERSION));
    return classes;
}

Classes& knownClasses() {
    static Classes classes = builtInClasses();
    return classes;
}

}  // namespace

std::unique_ptr<WPObject> M_WPObject::instantiate(Record record) {
    return std::make_unique<WPObject>(*this, std::move(record));
}

std::unique_ptr<WPObject> M_WPProgram::instantiate(Record record) {
    return std::make_unique<WPProgram>(*this, std::move(record));
}

M_WPObject& addClass(std::unique_ptr<M_WPObject> objectClass) {
    objectClass->wpclsInitData();
    return *knownClasses().emplace_back(std::move(objectClass));
}

M_WPObject* findClass(std::string_view name, Version version) {
    for (const auto& known : knownClasses()) {
        if (known->name() == name && known->version().satisfies(version)) return known.get();
    }
    return nullptr;
}

M_WPObject* loadClass(std::string_view name, std::string_view module) {
    auto library = kernel::Module::load(module);
    auto* newClass = library ? library->entry<NewClassFunction>(std::string(name) + "NewClass") : nullptr;
    try {
        return newClass ? newClass(0, 0) : nullptr;
    } catch (const FatalError& error) {
        kernel::printError("The class %s could not be constructed: error %d.\n", name, error.code);
        return nullptr;
    }
}

void print(std::string_view text) {
    kernel::writeOutput(text);
}

int traceLevel() {
    return kernel::numberFromEnvironment("PELORIN_SHELL_TRACE", 0);
}

void trace(std::string_view className, std::string_view method, const char* file, int line) {
    if (traceLevel() > 0)
        print(kernel::format("\"%s\": %d:\tIn %s:%s \n", kernel::fileName(file), line, className, method));
}

std::string moduleHandle(std::string_view name) {
    return kernel::Module::load(name) ? kernel::toLower(name) : "";
}

Icon loadIcon(std::string_view module, int resourceId) {
    const Icon icon = kernel::format("resources/%s/%d.xpm", module, resourceId);
    return kernel::fileExists(kernel::joinPath(kernel::shareDirectory(), icon)) ? icon : "";
}

}  // namespace shell
