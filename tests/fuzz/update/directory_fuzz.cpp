// Any text can be read as a Gopher directory: each accepted line keeps its fields apart and its sizes whole.
#include <cstdlib>

#include "platform/kernel/bytes.h"
#include "platform/kernel/text.h"
#include "update/engine/package_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& line : kernel::splitLines(kernel::asText({data, size}))) {
        const auto entry = update::parseDirectoryLine(line);
        if (!entry) continue;
        if (entry->size < 0 || kernel::contains(entry->displayText, '\t') || kernel::contains(entry->selector, '\t'))
            std::abort();
    }
    return 0;
}
