// Fills a DevInfo for a real screen or printer. The window system must have been started.
#pragma once

#include "render/device/colour_index.h"
#include "render/device/dev_info.h"

namespace render {

enum class DeviceKind { Screen, Printer };

// With the fonts now chosen and no margins.
DevInfo InitDeviceInfo(const gfx::DeviceCaps& caps, DeviceKind kind);

// Takes up the fonts now chosen, as a new generation.
void BuildDeviceFontLists(DevInfo& device);

// The colour of one of the settings' colour indices.
gfx::Colour colourOfIndex(int index);

}  // namespace render
