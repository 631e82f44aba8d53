#include "access/core/address.h"
#include "access/core/strings.h"
#include "platform/kernel/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    std::string_view base = takeUntil(input, "\n");
    skipPrefix(input, "\n");
    for (unsigned wanted = 0; wanted <= PARSE_ALL; ++wanted) HTParse(input, base, wanted);
    HTRelative(input, base);
    std::string simple = HTUnEscape(input);
    HTSimplify(simple);
    if (HTUnEscape(HTEscape(input, EscapeMask::Strict)) != input) __builtin_trap();
    return 0;
}
