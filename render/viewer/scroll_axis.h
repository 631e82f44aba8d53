// One direction of the view in the units of its scroll bar, whose slider positions start at 1. Past FINEST_RANGE a
// slider step stands for `divider` units; the last step always stands for the end itself, so that a long document
// is not cut short by up to two steps when it is shown at its end.
#pragma once

#include <algorithm>

#include "platform/window/window.h"

namespace render {

struct ScrollAxis {
    static constexpr int FINEST_RANGE = 8192;
    static constexpr int SHORTEST_PAGE = 2;  // slider steps

    int extent = 0;
    int view = 0;

    int range() const { return std::max(extent - view, 0); }
    int divider() const { return std::max(range() / FINEST_RANGE, 1); }
    int sliderOf(int position) const { return position / divider() + 1; }
    int lastSlider() const { return sliderOf(range()); }
    int positionOf(int slider) const { return slider >= lastSlider() ? range() : (slider - 1) * divider(); }
    int clamped(int position) const { return std::clamp(position, 0, range()); }

    // Where a command leads from `position`. A page is `pagePercent` of the view.
    int after(const ui::Scroll& scroll, int position, int lineStep, int pagePercent) const {
        const int current = sliderOf(position);
        const int pageUnits = sliderOf(view);
        const int line = std::max(lineStep / divider(), 1);
        const int page = std::max(pageUnits * pagePercent / 100, SHORTEST_PAGE);
        int wanted = scroll.position;
        switch (scroll.command) {
            case ui::SB_LINEUP: wanted = current - line; break;
            case ui::SB_LINEDOWN: wanted = current + line; break;
            case ui::SB_PAGEUP: wanted = current - page; break;
            case ui::SB_PAGEDOWN: wanted = current + page; break;
            default:
                if (scroll.command == ui::SB_ENDSCROLL || wanted == 0) return position;
        }
        wanted = std::clamp(wanted, 1, lastSlider());
        if (wanted != current) return positionOf(wanted);
        return wanted == lastSlider() ? range() : position;
    }
};

}  // namespace render
