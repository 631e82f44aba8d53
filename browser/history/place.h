// A document that the WebMap or the QuickList remembers.
#pragma once

#include <string>

namespace www {
struct HTAnchor;
}

namespace browser {

struct Place {
    www::HTAnchor* anchor = nullptr;  // what makes two places the same
    std::string address;
    std::string title;
};

}  // namespace browser
