// Libraries that are loaded by name at run time.
#pragma once

#include <string_view>

#include "platform/kernel/result.h"

namespace kernel {

// A module stays loaded until the process ends, because windows and objects keep pointers into it.
class Module {
public:
    // "ZELVANE" and "Zelvane.dll" find libzelvane.so among the suite's libraries; a name with a directory is a file.
    // A file that holds only the line "module NAME" stands for the suite's library NAME, so that a drive needs no code.
    static Result<Module> load(std::string_view name);

    // The exported function, or null.
    template <class Function>
    Function* entry(std::string_view name) const {
        return reinterpret_cast<Function*>(address(name));
    }

private:
    explicit Module(void* library) : library_(library) {}
    void* address(std::string_view name) const;

    void* library_;
};

}  // namespace kernel
