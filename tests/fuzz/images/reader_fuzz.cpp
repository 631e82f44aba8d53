// Reads the input as a picture of the format that the build names. Pictures of any claimed size are read, since
// the readers go no further than the data: pages of the block that they do not reach cost nothing.
#include <algorithm>
#include <cstdlib>

#include "render/images/image_library.h"

using namespace images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr ImageFormat FORMAT = ImageFormat::FUZZED_FORMAT;

    const ImageFile file{{data, size}, [] { return WHITE; }};
    // The second reading is held to half the rows, as a page's budget may hold it.
    for (const char* options : {"", "invb index=2"}) {
        ImageHeader header;
        Palette palette;
        if (failed(image_read_header(file, FORMAT, header, options))) continue;
        if (failed(image_read_palette(file, FORMAT, header, palette))) continue;
        auto block = PixelBlock::allocate(header.blockSize());
        if (!block) continue;
        int granted = 0;
        const int limit = *options == '\0' ? header.height : header.height / 2;
        header.rowAllowance = [&] {
            if (granted == limit) return false;
            ++granted;
            return true;
        };
        image_read_data(file, FORMAT, header, block->bytes());
        if (header.written.count() > granted) std::abort();
        // The rows on either side of what a reader says it wrote are as it found them.
        const auto blank = [&](int row) {
            return row < 0 || row >= header.height ||
                   std::ranges::all_of(block->bytes().subspan(row * header.stride(), header.stride()),
                                       [](std::uint8_t byte) { return byte == 0; });
        };
        for (const RowBand& band : header.written.bands())
            if (!blank(band.first - 1) || !blank(band.end())) std::abort();
    }
    return 0;
}
