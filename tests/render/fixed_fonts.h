// Measures text without a display.
#pragma once

#include "render/device/dev_info.h"

namespace render {

// Every character is 10 pels wide and 15 high.
struct FixedFonts : FontEngine {
    FixedFonts() { metrics.advances.fill(10); }
    const gfx::FontMetrics& metricsOf(FontFlags) override { return metrics; }
    void SelectStyleFont(gfx::PresentationSpace&, FontFlags) override {}
    gfx::FontMetrics metrics{.maxAscender = 12, .maxDescender = 3, .maxBaselineExtent = 15};
};

}  // namespace render
