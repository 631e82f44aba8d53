#include "render/viewer/load_item.h"

#include <utility>

#include "access/core/address.h"
#include "access/core/anchor.h"
#include "platform/kernel/format.h"

namespace render {

LoadItem MakeLoadItem(LoadItem item, const std::optional<std::string>& address, const std::string& shownAddress) {
    const std::string base = shownAddress.empty() ? "file:" : www::HTParse(shownAddress, "", www::PARSE_DOCUMENT);
    const bool hasQuery = item.data && !item.post;
    const bool isExtended = item.mapClick || hasQuery;

    if (item.anchor) {
        item.address = www::HTAnchor_address(isExtended ? item.anchor->parent : item.anchor);
    } else if (address) {
        item.address = www::HTParse(*address, base, isExtended ? www::PARSE_DOCUMENT : www::PARSE_ALL);
    } else {
        item.address = hasQuery ? base.substr(0, base.find('?')) : base;
    }

    if (item.mapClick) {
        item.address += kernel::format("?%d,%d", item.mapClick->x, item.mapClick->y);
    } else if (hasQuery) {
        item.address += '?' + *std::exchange(item.data, std::nullopt);
    }
    if (!item.anchor || isExtended) item.anchor = www::HTAnchor_findAddress(item.address);
    return item;
}

}  // namespace render
