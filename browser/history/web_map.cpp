#include "browser/history/web_map.h"

#include <algorithm>
#include <utility>

#include "browser/history/web_map_page.h"

namespace browser {

bool WebMap::isPageShown() const {
    const std::scoped_lock lock(mutex_);
    return webMapShown_;
}

std::optional<Place> WebMap::current() const {
    const std::scoped_lock lock(mutex_);
    if (webMapCurrent_ == webMapRoot_) return std::nullopt;
    return webMapCurrent_->place;
}

bool WebMap::canGoBackward() const {
    const std::scoped_lock lock(mutex_);
    return backwardTarget() != nullptr;
}

bool WebMap::canGoForward() const {
    const std::scoped_lock lock(mutex_);
    return !webMapShown_ && webMapCurrent_ != webMapRoot_ && !webMapCurrent_->children.empty();
}

void WebMap::noteDirectEntry() {
    const std::scoped_lock lock(mutex_);
    directEntry_ = true;
}

void WebMap::RecordVisit(Place place) {
    const std::scoped_lock lock(mutex_);
    const bool startsBranch = std::exchange(directEntry_, false) || webMapShown_;
    navigatingFrom_ = nullptr;
    webMapShown_ = place.anchor == page_.anchor;
    if (webMapShown_) return;

    WebMapNode* known = FindWebMapNode(place.anchor);
    webMapCurrent_ = known ? known : NewWebMapNode(std::move(place), startsBranch ? webMapRoot_ : webMapCurrent_);
}

void WebMap::recordFailure(bool partlyShown) {
    const std::scoped_lock lock(mutex_);
    WebMapNode* from = std::exchange(navigatingFrom_, nullptr);
    if (partlyShown) {
        webMapShown_ = false;
    } else if (from) {
        webMapCurrent_ = from;
    }
}

void WebMap::ResetWebMapPosition() {
    const std::scoped_lock lock(mutex_);
    navigatingFrom_ = nullptr;
    webMapCurrent_ = webMapRoot_;
}

std::optional<Place> WebMap::backward() {
    const std::scoped_lock lock(mutex_);
    return navigateTo(backwardTarget());
}

std::optional<Place> WebMap::forward() {
    const std::scoped_lock lock(mutex_);
    return navigateTo(webMapCurrent_->children.empty() ? nullptr : webMapCurrent_->children.front());
}

std::string WebMap::pageText(const QuickList& quickList) const {
    const std::scoped_lock lock(mutex_);
    return webMapPage(*webMapRoot_, webMapCurrent_, quickList);
}

std::string WebMap::snapshotText() const {
    const std::scoped_lock lock(mutex_);
    return webMapSnapshot(*webMapRoot_);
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
    WebMapNode* target = webMapShown_ ? webMapCurrent_ : webMapCurrent_->parent;
    return target == webMapRoot_ ? nullptr : target;
}

std::optional<Place> WebMap::navigateTo(WebMapNode* node) {
    if (!node) return std::nullopt;
    navigatingFrom_ = std::exchange(webMapCurrent_, node);
    return node->place;
}

}  // namespace browser
