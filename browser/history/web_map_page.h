// The WebMap as an HTML page.
#pragma once

#include <string>

#include "browser/history/web_map.h"

namespace browser {

// Marks the current node, which also gets the name "here", and the members of the QuickList.
std::string webMapPage(const WebMapNode& root, const WebMapNode* current, const QuickList& quickList);
std::string webMapSnapshot(const WebMapNode& root);

}  // namespace browser
