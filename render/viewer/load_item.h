// An order to load a document, on its way from a link, a form or the frame to the document worker.
#pragma once

#include <optional>
#include <string>

#include "render/model/layout.h"

namespace www {
struct HTAnchor;
}

namespace render {

struct LoadItem {
    std::optional<Point> mapClick;    // a click on a server-side image map
    std::optional<std::string> data;  // a form's query; after MakeLoadItem only a POST still has it
    std::string address;
    bool post = false;
    bool doNotCache = false;
    www::HTAnchor* anchor = nullptr;
};

// Completes an item with its address and destination anchor. An address that is absent or relative is taken from or
// resolved against `shownAddress`, which is empty when no document is shown.
LoadItem MakeLoadItem(LoadItem item, const std::optional<std::string>& address, const std::string& shownAddress);

}  // namespace render
