#include "access/core/request.h"
#include "access/protocol/challenge.h"
#include "access/stream/mime.h"
#include "platform/kernel/bytes.h"
#include "tests/access/null_sink.h"
#include "tests/access/silent_front_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    static SilentFrontEnd silent;
    HTRequest request;
    StreamPtr parser = HTMIMEConvert(request, {}, WWW_MIME, WWW_PRESENT, std::make_shared<NullSink>());
    parser->write(input);
    parser->free();
    HTAA_parseArgList(input);
    return 0;
}
