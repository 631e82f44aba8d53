#include "browser/history/web_map.h"

#include <algorithm>
#include <utility>

#include "browser/history/web_map_page.h"

namespace browser {

bool WebMap::isPageShown() const {
    const std::scoped_lock lock(mutex_);
    return webMapShown;
}

std::optional<Place> WebMap::current() const {
    const std::scoped_lock lock(mutex_);
    if (webMapCurrent == webMapRoot) return std::nullopt;
    return webMapCurrent->place;
}

std::optional<std::string> WebMap::CurrentWebMapAddress() const {
    const std::scoped_lock lock(mutex_);
    if (webMapCurrent == webMapRoot) return std::nullopt;
    return webMapCurrent->place.address;
}

std::optional<render::LoadItem> WebMap::CurrentWebMapLoadItem() const {
    const std::scoped_lock lock(mutex_);
    if (webMapCurrent == webMapRoot) return std::nullopt;
    return render::LoadItem{.address = webMapCurrent->place.address, .anchor = webMapCurrent->place.anchor};
}

bool WebMap::canGoBackward() const {
    const std::scoped_lock lock(mutex_);
    return backwardTarget() != nullptr;
}

bool WebMap::canGoForward() const {
    const std::scoped_lock lock(mutex_);
    return !webMapShown && webMapCurrent != webMapRoot && !webMapCurrent->children.empty();
}

void WebMap::noteDirectEntry() {
    const std::scoped_lock lock(mutex_);
    directEntry = true;
}

void WebMap::RecordVisit(Place place) {
    const std::scoped_lock lock(mutex_);
    const bool startsBranch = std::exchange(directEntry, false) || webMapShown;
    webMapNavigating = nullptr;
    webMapShown = place.anchor == page_.anchor;
    if (webMapShown) return;

    WebMapNode* known = FindWebMapNode(place.anchor);
    webMapCurrent = known ? known : NewWebMapNode(std::move(place), startsBranch ? webMapRoot : webMapCurrent);
}

void WebMap::recordFailure(bool partlyShown) {
    const std::scoped_lock lock(mutex_);
    WebMapNode* from = std::exchange(webMapNavigating, nullptr);
    if (partlyShown) {
        webMapShown = false;
    } else if (from) {
        webMapCurrent = from;
    }
}

void WebMap::ResetWebMapPosition() {
    const std::scoped_lock lock(mutex_);
    webMapNavigating = nullptr;
    webMapCurrent = webMapRoot;
}

std::optional<Place> WebMap::backward() {
    const std::scoped_lock lock(mutex_);
    return navigateTo(backwardTarget());
}

std::optional<Place> WebMap::forward() {
    const std::scoped_lock lock(mutex_);
    return navigateTo(webMapCurrent->children.empty() ? nullptr : webMapCurrent->children.front());
}

std::string WebMap::pageText(const QuickList& quickList) const {
    const std::scoped_lock lock(mutex_);
    return webMapPage(*webMapRoot, webMapCurrent, quickList);
}

std::string WebMap::snapshotText() const {
    const std::scoped_lock lock(mutex_);
    return webMapSnapshot(*webMapRoot);
}

WebMapNode* WebMap::FindWebMapNode(const www::HTAnchor* anchor) {
    const auto node = std::ranges::find(nodes_, anchor, [](const WebMapNode& each) { return each.place.anchor; });
    return node == nodes_.end() ? nullptr : &*node;
}

WebMapNode* WebMap::NewWebMapNode(Place place, WebMapNode* parent) {
    if (place.title.empty()) place.title = place.address;
    nodes_.push_back({std::move(place), parent});
    return parent->children.emplace_back(&nodes_.back());
}

WebMapNode* WebMap::backwardTarget() const {
    WebMapNode* target = webMapShown ? webMapCurrent : webMapCurrent->parent;
    return target == webMapRoot ? nullptr : target;
}

std::optional<Place> WebMap::navigateTo(WebMapNode* node) {
    if (!node) return std::nullopt;
    webMapNavigating = std::exchange(webMapCurrent, node);
    return node->place;
}

}  // namespace browser
