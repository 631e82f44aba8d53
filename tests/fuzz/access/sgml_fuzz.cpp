#include "access/sgml/parser.h"
#include "platform/kernel/bytes.h"
#include "tests/access/null_sink.h"

// The first byte sets the size of the pieces in which the rest arrives, since a parser keeps its state between writes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    if (size == 0) return 0;
    const size_t piece = data[0] % 16 + 1;
    std::string_view input = kernel::asText({data + 1, size - 1});
    StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<NullSink>());
    for (size_t at = 0; at < input.size(); at += piece) parser->write(input.substr(at, piece));
    parser->free();
    return 0;
}
