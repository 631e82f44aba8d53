#include "tn5250/keys/key_function.h"

#include "platform/kernel/lookup.h"

namespace tn5250 {

std::optional<KeyFunction> FindKeyFunction(std::string_view name) {
    const std::string_view* found = kernel::findEntryNamed(KEY_FUNCTION_NAMES, name);
    if (!found) return std::nullopt;
    return KeyFunction(found - KEY_FUNCTION_NAMES.data());
}

}  // namespace tn5250
