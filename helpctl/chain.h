// What every window of the viewer's chain of object-communication windows does with news of the chain.
#pragma once

#include "platform/help/viewer.h"

namespace helpctl {

// HM_UPDATE_OBJCOM_WINDOW_CHAIN: when the window before this one leaves, its replacement comes before this one; any
// other change goes on down the chain.
inline void updateChain(ui::Window& previous, ui::Message& message) {
    const auto& change = message.get(help::HM_UPDATE_OBJCOM_WINDOW_CHAIN);
    if (change.leaving == previous) {
        previous = change.replacing;
    } else if (previous) {
        previous.send(message);
    }
}

}  // namespace helpctl
