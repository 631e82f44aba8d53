// The built-in pictures that pages can name, and the pointer shown over links. Each is drawn when first asked for.
// Any thread.
#pragma once

#include "platform/window/window.h"
#include "render/model/inline_image.h"

namespace render {

const gfx::Bitmap& internalIcon(InternalIcon icon);
ui::Pointer linkPointer();

}  // namespace render
