// The history of visited documents, as a tree: a document hangs under the one it was reached from, and one that the
// user asked for directly starts a branch under the root. The document worker records; the main thread navigates.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "browser/history/place.h"
#include "browser/history/quick_list.h"
#include "render/viewer/load_item.h"

namespace browser {

struct WebMapNode {
    Place place;
    WebMapNode* parent = nullptr;
    std::vector<WebMapNode*> children;
};

class WebMap {
public:
    // `page` is the generated page that shows the map.
    explicit WebMap(Place page) : page_(std::move(page)) {}

    const Place& page() const { return page_; }
    bool isPageShown() const;
    // Nothing before the first visit.
    std::optional<Place> current() const;
    std::optional<std::string> CurrentWebMapAddress() const;
    // The order that loads the current document again.
    std::optional<render::LoadItem> CurrentWebMapLoadItem() const;
    bool canGoBackward() const;
    bool canGoForward() const;

    // The next new document starts a branch under the root.
    void noteDirectEntry();
    // A place without a title is listed under its address.
    void RecordVisit(Place place);
    // A load has ended without a visit, having shown a part of its document or nothing.
    void recordFailure(bool partlyShown);
    void ResetWebMapPosition();

    // These move the position, when they can, and give the document to load. From the page, backward leads to the
    // current document.
    std::optional<Place> backward();
    std::optional<Place> forward();

    std::string pageText(const QuickList& quickList) const;
    std::string snapshotText() const;

private:
    WebMapNode* FindWebMapNode(const www::HTAnchor* anchor);
    WebMapNode* NewWebMapNode(Place place, WebMapNode* parent);
    WebMapNode* backwardTarget() const;
    std::optional<Place> navigateTo(WebMapNode* node);

    const Place page_;
    mutable std::mutex mutex_;
    std::deque<WebMapNode> nodes_{1};
    WebMapNode* const webMapRoot = &nodes_.front();
    WebMapNode* webMapCurrent = webMapRoot;
    // Where Backward or Forward came from, while the position is ahead of the shown document.
    WebMapNode* webMapNavigating = nullptr;
    bool webMapShown = false;
    bool directEntry = false;
};

}  // namespace browser
