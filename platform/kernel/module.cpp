#include "platform/kernel/module.h"

#include <dlfcn.h>

#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

namespace kernel {

Result<Module> Module::load(std::string_view name) {
    std::string path(name);
    if (fileName(name) == name) {
        path = joinPath(libraryDirectory(), "lib" + toLower(name.substr(0, name.rfind('.'))) + ".so");
    }
    if (!fileExists(path)) return Error::ModuleNotFound;
    void* library = ::dlopen(hostPath(path).valueOr(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return Error::BadFormat;
    return Module(library);
}

void* Module::address(std::string_view name) const {
    return ::dlsym(library_, std::string(name).c_str());
}

}  // namespace kernel
