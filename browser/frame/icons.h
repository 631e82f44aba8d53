// The shell's pictures, drawn so that they stay sharp at every display scale.
#pragma once

#include "platform/graphics/bitmap.h"

namespace browser {

enum class ToolIcon { Backward, Forward, Open, Fonts, Colors, WebMap, QuickList, AddToQuickList, Print, Home };

constexpr int GLOBE_FRAME_COUNT = 16;

// Starts measuring the tool icons' letters on another thread, which the frame's start-up would otherwise wait for.
void prepareToolIcons();
gfx::Bitmap programIcon();
gfx::Bitmap toolIcon(ToolIcon icon);
// One frame of the halt button's turning globe.
gfx::Bitmap globeFrame(int index);

}  // namespace browser
