// The desktop's clipboard. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/bitmap.h"

namespace ui {

// Code page 850; line ends are kept as they are.
void setClipboardText(std::string_view text);

void setClipboardBitmap(const gfx::Bitmap& bitmap);
gfx::Bitmap clipboardBitmap();

}  // namespace ui
