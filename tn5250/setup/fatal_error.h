// An error that ends the session. It unwinds to the top of the thread that met it, which reports it.
#pragma once

#include <stdexcept>

namespace tn5250 {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tn5250
