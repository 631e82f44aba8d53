// Reads the input as a picture of the format that the build names.
#include "render/images/image_library.h"

using namespace images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Larger pictures take longer and reach no other code.
    constexpr std::size_t LARGEST_BLOCK = 1 << 18;
    constexpr ImageFormat FORMAT = ImageFormat::FUZZED_FORMAT;

    const ImageFile file{{data, size}, [] { return WHITE; }};
    for (const char* options : {"", "invb index=2"}) {
        ImageHeader header;
        Palette palette;
        if (failed(image_read_header(file, FORMAT, header, options)) || header.blockSize() > LARGEST_BLOCK) continue;
        if (failed(image_read_palette(file, FORMAT, header, palette))) continue;
        auto block = PixelBlock::allocate(header.blockSize());
        image_read_data(file, FORMAT, header, block->bytes());
    }
    return 0;
}
