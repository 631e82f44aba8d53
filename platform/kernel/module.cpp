#include "platform/kernel/module.h"

#include <dlfcn.h>

#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

std::string suiteLibrary(std::string_view name) {
    return joinPath(libraryDirectory(), "lib" + toLower(name.substr(0, name.rfind('.'))) + ".so");
}

std::string libraryAt(std::string_view path) {
    constexpr std::string_view REFERENCE = "module ";
    const std::string content = readFile(path).valueOr("");
    return content.starts_with(REFERENCE) ? suiteLibrary(fileName(trim(content.substr(REFERENCE.size()))))
                                          : std::string(path);
}

}  // namespace

Result<Module> Module::load(std::string_view name) {
    const std::string path = fileName(name) == name ? suiteLibrary(name) : libraryAt(name);
    if (!fileExists(path)) return Error::ModuleNotFound;
    void* library = ::dlopen(hostPath(path).valueOr(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return Error::BadFormat;
    return Module(library);
}

void* Module::address(std::string_view name) const {
    return ::dlsym(library_, std::string(name).c_str());
}

}  // namespace kernel
