// Prints the processor time that decoding each named picture file takes, allocation included: the median of many runs.
// With --once it decodes each file once and prints nothing, so that a whole run can be timed against another decoder.
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <span>
#include <string_view>

#include "platform/kernel/file.h"
#include "render/images/image_library.h"

using namespace images;

namespace {

bool decode(const ImageFile& file, ImageFormat format) {
    ImageHeader header;
    Palette palette;
    if (failed(image_read_header(file, format, header, "")) ||
        failed(image_read_palette(file, format, header, palette)))
        return false;
    auto block = PixelBlock::allocate(header.blockSize());
    return block && !failed(image_read_data(file, format, header, block->bytes()));
}

bool measure(const char* name) {
    const auto content = kernel::readFile(name);
    const auto format = image_guess_format(name);
    if (!content || !format) return false;

    std::array<double, 21> milliseconds;
    for (double& run : milliseconds) {
        const std::clock_t start = std::clock();
        if (!decode({kernel::asBytes(*content)}, *format)) return false;
        run = 1000.0 * (std::clock() - start) / CLOCKS_PER_SEC;
    }
    std::ranges::sort(milliseconds);
    std::printf("%s: %.1f ms\n", name, milliseconds[milliseconds.size() / 2]);
    return true;
}

bool decodeOnce(const char* name) {
    const auto content = kernel::readFile(name);
    const auto format = image_guess_format(name);
    return content && format && decode({kernel::asBytes(*content)}, *format);
}

}  // namespace

int main(int argc, char** argv) {
    std::span<char*> names(argv + 1, argc - 1);
    const bool once = !names.empty() && std::string_view(names.front()) == "--once";
    for (const char* name : once ? names.subspan(1) : names) {
        if (once ? decodeOnce(name) : measure(name)) continue;
        std::fprintf(stderr, "%s cannot be read\n", name);
        return 1;
    }
}
