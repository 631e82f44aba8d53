#include "tn5250/keys/key_function.h"

#include "tn5250/setup/table_entry.h"

namespace tn5250 {

std::optional<KeyFunction> FindKeyFunction(std::string_view name) {
    const std::string_view* found = findEntryNamed(KEY_FUNCTION_NAMES, name);
    if (!found) return std::nullopt;
    return KeyFunction(found - KEY_FUNCTION_NAMES.data());
}

}  // namespace tn5250
