#include "platform/shell/setup_string.h"

#include "platform/kernel/text.h"

namespace shell {

std::optional<std::string> setupValue(std::string_view setup, std::string_view key) {
    for (const auto& entry : kernel::split(setup, ';')) {
        const size_t equals = entry.find('=');
        if (equals != entry.npos && kernel::equalsIgnoreCase(kernel::trim(entry.substr(0, equals)), key)) {
            return entry.substr(equals + 1);
        }
    }
    return std::nullopt;
}

}  // namespace shell
