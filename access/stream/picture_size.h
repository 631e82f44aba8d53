// Readers that find a picture's size in its first bytes, so that a page can be laid out before its pictures arrive.
#pragma once

#include <string_view>

#include "access/core/front_end.h"
#include "platform/kernel/result.h"

namespace www {

enum class NoSize { NeedMore, GiveUp };
using Sniffed = kernel::Result<PictureSize, NoSize>;

Sniffed HTPMImage_sniffGIF(std::string_view start);
Sniffed HTPMImage_sniffJPEG(std::string_view start);
Sniffed HTPMImage_sniffBMP(std::string_view start);
Sniffed HTPMImage_sniffXBM(std::string_view start);

}  // namespace www
