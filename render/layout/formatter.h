// Lays RCs out in lines, about one view height at a time, waiting for RCs that are still on their way. The formatter
// worker runs it for the screen and the object thread for paper. It takes the Doc's lock itself.
#pragma once

#include <atomic>
#include <functional>

#include "render/device/dev_info.h"
#include "render/model/doc.h"

namespace render {

// The state of one pass. The Layout starts without Bandes and with its view size set.
struct LayoutCursor {
    Doc& doc;
    Layout& layout;
    const std::atomic<bool>& abort;  // see GetRC
    const std::atomic<bool>& halt;   // ends the pass after the RC being placed, in the middle of a line
    int y = 0;                       // where the next Bande starts
    // Told of each finished Bande, under the Doc's lock.
    std::function<void(const Bande&)> onBande = nullptr;

    int rcIndex = 0;
    int offset = 0;
    int lineBreaks = 0;  // what separates the next Bande from the last
};

// One step. False when the pass is over, and then layout.isWhole tells whether it reached the end.
bool FormatBandes(LayoutCursor& cursor, DevInfo& device);

// A whole pass between the page margins, which reports the percentage done after each step.
void FormatDoc(LayoutCursor& cursor, DevInfo& device, const std::function<void(int percent)>& reportProgress);

}  // namespace render
