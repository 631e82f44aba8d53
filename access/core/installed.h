// The interfaces that the program fills in for the libraries are installed once at start-up, before the first load,
// and each use checks that it was. Any thread reads them.
#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/kernel/system.h"

namespace www {

template <class Interface>
class Installed {
public:
    explicit constexpr Installed(std::string_view name) : name_(name) {}

    void set(Interface* installed) { installed_ = installed; }

    // Ends the program with a line on standard error when nothing has been installed.
    Interface& get() const {
        if (!installed_) {
            kernel::printError("The program used %s before it installed them.\n", name_);
            std::abort();
        }
        return *installed_;
    }

private:
    std::string_view name_;
    Interface* installed_ = nullptr;
};

}  // namespace www
