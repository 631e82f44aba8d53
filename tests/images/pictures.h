// Reads pictures for the tests, and has ImageMagick make files and say what is in them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/bytes.h"
#include "render/images/image_library.h"
#include "tests/support/hex.h"

namespace images {

using kernel::Bytes;
using support::fromHex;

struct Picture {
    ImageError error = ImageError::Ok;
    ImageHeader header;
    Palette palette;
    Bytes pixels;

    // Red, green, blue for each pixel, from the top.
    Bytes rgb() const;
};

Picture readPicture(const ImageFile& file, ImageFormat format, std::string_view options = "");

// Runs convert with these arguments and an output file of that type.
Bytes convert(const std::string& arguments, const std::string& type);

// The largest difference in any channel between our decoding of a file and ImageMagick's.
int differenceFromPeer(const Bytes& file, ImageFormat format);

inline const std::string NOISE = "-size 17x17 -seed 1 xc: +noise Random -depth 8 ";

}  // namespace images
