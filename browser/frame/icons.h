// The shell's pictures, drawn with the kit of render/paint/icon_kit.h so that they stay sharp at every display scale.
#pragma once

#include "platform/graphics/bitmap.h"

namespace browser {

enum class ToolIcon { Backward, Forward, Open, Fonts, Colors, WebMap, QuickList, AddToQuickList, Print, Home };

constexpr int GLOBE_FRAME_COUNT = 16;

// Draws the pictures of the frame's first paint, so that another thread can do it beforehand. Each is drawn once.
void drawStartupPictures();
gfx::Bitmap programIcon();
gfx::Bitmap toolIcon(ToolIcon icon);
// One frame of the halt button's turning globe.
gfx::Bitmap globeFrame(int index);

}  // namespace browser
