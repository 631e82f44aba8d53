#include "tests/images/pictures.h"

#include <cstdlib>

#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "tests/support/scratch_drive.h"

namespace images {

Bytes Picture::rgb() const {
    Bytes out;
    for (int y = header.height - 1; y >= 0; --y) {
        const auto row = std::span(pixels).subspan(static_cast<size_t>(y) * header.stride(), header.stride());
        for (int x = 0; x < header.width; ++x) {
            // A true-colour pixel is blue, green and red.
            const std::size_t at = static_cast<std::size_t>(x) * 3;
            const Rgb colour = header.bitsPerPixel == 24 ? Rgb{row[at + 2], row[at + 1], row[at]}
                                                         : palette[pixelAt(row, header.bitsPerPixel, x)];
            out.insert(out.end(), {colour.red, colour.green, colour.blue});
        }
    }
    return out;
}

Picture readPicture(const ImageFile& file, ImageFormat format, std::string_view options) {
    Picture picture;
    picture.error = image_read_header(file, format, picture.header, options);
    if (!failed(picture.error)) picture.error = image_read_palette(file, format, picture.header, picture.palette);
    if (failed(picture.error)) return picture;
    picture.pixels.resize(picture.header.blockSize());
    picture.error = image_read_data(file, format, picture.header, picture.pixels);
    return picture;
}

Bytes convert(const std::string& arguments, const std::string& type) {
    const std::string path = support::scratchDirectory() + "/converted";
    auto process = kernel::Process::start("convert", kernel::splitWords(arguments + " " + type + ":" + path));
    EXPECT_TRUE(process && process->wait() == 0) << "convert " << arguments;
    const std::string content = support::fileContent(path);
    return {content.begin(), content.end()};
}

int differenceFromPeer(const Bytes& file, ImageFormat format) {
    constexpr int UNLIKE = 256;
    const Picture picture = readPicture({file}, format, "inv");
    EXPECT_EQ(image_error_text(picture.error), "ok");
    if (failed(picture.error)) return UNLIKE;

    const std::string path = support::scratchDirectory() + "/original";
    support::putFile(path, kernel::asText(file));
    const Bytes theirs = convert(path + " -depth 8", "rgb"), ours = picture.rgb();
    if (ours.size() != theirs.size()) return UNLIKE;
    int largest = 0;
    for (size_t i = 0; i < ours.size(); ++i) largest = std::max(largest, std::abs(ours[i] - theirs[i]));
    return largest;
}

}  // namespace images
