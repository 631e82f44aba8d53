#include "access/core/request.h"
#include "access/protocol/wais_source.h"
#include "platform/kernel/bytes.h"
#include "tests/fuzz/access/page_front_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    static NullPageFrontEnd pages;
    HTRequest request;
    StreamPtr parser = HTWSRCConvert(request, {}, HTAtom_for("application/x-wais-source"), WWW_PRESENT, nullptr);
    parser->write(kernel::asText({data, size}));
    parser->free();
    return 0;
}
