#include <filesystem>

#include "access/core/front_end.h"
#include "access/core/request.h"
#include "access/library.h"
#include "access/protocol/challenge.h"
#include "access/sgml/parser.h"
#include "access/stream/mime.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "tests/access/null_sink.h"
#include "tests/access/silent_front_end.h"

namespace {

// Pages go through the SGML parser; every question is cancelled, so nothing is saved or started.
class Pages final : public www::SilentFrontEnd {
public:
    // Plain text and pictures keep a copy in a temporary file, which each run removes.
    Pages() {
        if (!kernel::getEnvironment("TMP"))
            kernel::setEnvironment("TMP", std::filesystem::temp_directory_path().string());
    }

    std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest&, www::Atom, www::Atom, www::StreamPtr) override {
        return std::make_shared<www::NullSink>();
    }
    www::StreamPtr HTML_present(www::HTRequest& request, www::Atom input, www::Atom output,
                                www::StreamPtr sink) override {
        return SGML_begin(www::HTMLDocType, HTML_new(request, input, output, sink));
    }
};

}  // namespace

// The first byte sets the size of the pieces in which the rest arrives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    static Pages pages;
    [[maybe_unused]] static const bool STARTED = (HTLibInit(), true);
    if (size == 0) return 0;
    // A cancelled question halts its load, as the user's Stop does; the front end clears that before the next one.
    userHalt = false;
    const size_t piece = data[0] % 64 + 1;
    std::string_view input = kernel::asText({data + 1, size - 1});
    HTRequest request;
    StreamPtr parser = HTMIMEConvert(request, {}, WWW_MIME, WWW_PRESENT, std::make_shared<NullSink>());
    for (size_t at = 0; at < input.size(); at += piece) parser->write(input.substr(at, piece));
    parser->free();
    if (!request.localFile.empty()) kernel::removeFile(request.localFile);
    HTAA_parseArgList(input);
    return 0;
}
