#include "access/protocol/gopher.h"
#include "platform/kernel/bytes.h"
#include "tests/access/null_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    NullSink sink;
    TextSource menu(input);
    HTGopher_parseMenu(menu, sink, nullptr);
    TextSource menuText(input);
    HTGopher_parseMenuText(menuText, sink);
    TextSource cso(input);
    HTGopher_parseCSO(cso, sink);
    TextSource csoText(input);
    HTGopher_parseCSOText(csoText, sink);
    HTGopher_selector(input);
    return 0;
}
