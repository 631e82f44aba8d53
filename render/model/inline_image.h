// A picture on a page, from the element that names it to the bitmap that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "render/model/style.h"

namespace www {
struct HTParentAnchor;
}

namespace render {

// Whatever a page or a picture file says, no box is larger than this, which keeps the layout's sums in range.
inline constexpr int MAX_BOX_PELS = 32'767;

using gfx::Size;

enum class InternalIcon : std::uint8_t {
    None,
    GopherBinary,
    GopherImage,
    GopherIndex,
    GopherMenu,
    GopherMovie,
    GopherSound,
    GopherTelnet,
    GopherText,
    GopherUnknown,
    FtpBlank,
    FtpParentDir,
    BrokenImage,
    DelayedLoad,
    Logo,
    RedBullet,
    LeftArrow,
};

inline constexpr Size LOGO_ICON_SIZE{48, 48};
inline constexpr Size PLACEHOLDER_ICON_SIZE{30, 30};  // for a picture that is broken or not loaded yet
inline constexpr Size SMALL_ICON_SIZE{20, 20};

constexpr Size internalIconSize(InternalIcon icon) {
    switch (icon) {
        case InternalIcon::Logo: return LOGO_ICON_SIZE;
        case InternalIcon::BrokenImage:
        case InternalIcon::DelayedLoad: return PLACEHOLDER_ICON_SIZE;
        default: return SMALL_ICON_SIZE;
    }
}

// A decoded picture. Copies share the bitmap, which lives until the last of them goes.
struct Picture {
    gfx::Bitmap bitmap;
    Size size;
    // Palette entries 0 and 1 of a 1-bit picture, as 0xRRGGBB. The bitmap has them too.
    std::uint32_t firstColour = 0;
    std::uint32_t secondColour = 0;

    explicit operator bool() const { return size.width > 0; }
};

// One count on a node of the image cache, given back when the last copy goes. No Doc's lock is held at that moment.
using CacheReference = std::shared_ptr<void>;

struct InlineImage {
    // These never change once the element has been read.
    std::string source;
    std::string altText;  // code page 850
    www::HTParentAnchor* anchor = nullptr;
    Align align = Align::Bottom;
    bool serverMap = false;
    Size sizeInPage;

    // These change under the Doc's lock.
    InternalIcon icon = InternalIcon::None;
    Size size;  // from the page or, once known, from the picture
    Picture picture;
    CacheReference cacheReference;

    bool hasBitmap() const { return icon != InternalIcon::None || picture; }
    Size bitmapSize() const { return icon != InternalIcon::None ? internalIconSize(icon) : picture.size; }
    // A picture that comes from an address, as against a built-in icon that the page asked for.
    bool isFetched() const { return anchor != nullptr; }
};

}  // namespace render
