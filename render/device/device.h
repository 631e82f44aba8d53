// Fills a DevInfo for a real screen or printer. The window system must have been started.
#pragma once

#include "render/device/dev_info.h"

namespace render {

enum class DeviceKind { Screen, Printer };

// With the fonts now chosen and no margins.
DevInfo InitDeviceInfo(const gfx::DeviceCaps& caps, DeviceKind kind);

// Takes up the fonts now chosen, as a new generation.
void BuildDeviceFontLists(DevInfo& device);

// The colour of one of the settings' sixteen colour indices.
inline constexpr int COLOUR_INDEX_COUNT = 16;
gfx::Colour colourOfIndex(int index);

}  // namespace render
