#include "access/stream/picture_size.h"
#include "platform/kernel/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    for (auto sniff : {HTPMImage_sniffGIF, HTPMImage_sniffJPEG, HTPMImage_sniffBMP, HTPMImage_sniffXBM}) {
        if (auto found = sniff(input); found && (found->width <= 0 || found->height <= 0)) __builtin_trap();
    }
    return 0;
}
