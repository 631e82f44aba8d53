#include "access/sgml/parser.h"
#include "platform/kernel/bytes.h"
#include "tests/access/null_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<NullSink>());
    parser->write(input);
    parser->free();
    return 0;
}
