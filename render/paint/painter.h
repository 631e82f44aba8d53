// Draws a Layout on the screen or on a printer page. The caller holds the Doc's lock for as long as the Painter lives.
#pragma once

#include <functional>

#include "render/device/dev_info.h"
#include "render/front_end.h"
#include "render/model/layout.h"

namespace render {

class Painter {
public:
    // The Layout's scroll position and view height say which part of it the device shows.
    Painter(gfx::PresentationSpace& ps, DevInfo& device, const Layout& layout, const DisplaySettings& settings);

    // `area` is in the device's coordinates.
    void PaintBandes(const gfx::Rect& area);
    void DrawComp(const Comp& comp);

private:
    void drawText(const Comp& comp);
    void drawRule(const Comp& comp);
    void drawBullet(const Comp& comp);
    void drawField(const Comp& comp);
    void DrawImage(const Comp& comp, const InlineImage& image);
    void drawPlaceholder(const gfx::Rect& box, int border, bool hasBitmap);
    void drawBitmap(const gfx::Bitmap& bitmap, const gfx::Rect& room);
    void drawLinkBorder(const gfx::Rect& box, int border, const Style& style);

    gfx::Colour LinkColour(const Style& style) const;
    gfx::Relief reliefOr(gfx::Relief relief) const;
    gfx::Rect boxOf(const Comp& comp) const;

    gfx::PresentationSpace& ps_;
    DevInfo& device_;
    const Layout& layout_;
    DisplaySettings settings_;
    gfx::Colour textColour_;
    gfx::Colour background_;
    const Comp* match_;
};

// Where a Comp lies in the view, whose origin is its lower left corner.
gfx::Rect boxInView(const Comp& comp, const Layout& layout);

}  // namespace render
